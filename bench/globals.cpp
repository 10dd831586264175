// The global-variables grid on a large data block: 5,000 variables of the
// user area's data block (integers, arrays and structures). Prints the time
// to draw its rows and to confirm one edit at its top (which renumbers and
// re-positions the whole block). Asserts nothing about time.
#include "app/CoreWiring.h"
#include "bench/support/BenchRun.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "model/app/App.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECDataTypes.h"
#include "platform/K7Exception.h"
#include "platform/Paths.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/ExampleProject.h"
#include "project/project/Project.h"
#include "shell/globals/GlobalGridModel.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>

namespace {

constexpr int kVariables = 5000;

// Registers one structure in two places, the shared type table and the application, and returns it
// for Fill to use as a data type.
TIECDataType *Structure(TApp &application)
{
    TIECDataType *type = IECDataTypes().Add(QStringLiteral("BENCH_T"), dtkUserDefined, application.Name(),
                                            scApplication, nullptr, QString(), 0);
    type->AddMember(QStringLiteral("A"), IECDataTypes().Find(QStringLiteral("INT")), 0);
    type->AddMember(QStringLiteral("B"), IECDataTypes().Find(QStringLiteral("REAL")), 0);
    type->AddMember(QStringLiteral("C"), IECDataTypes().Find(QStringLiteral("BOOL")), 0);
    // The size depends on the members, so it is refreshed once A, B and C are all in place and
    // before a variable uses the type.
    type->RefreshSize();
    application.AddDataType(type);
    return type;
}

// Adds three kinds of variable in turn, so that the grid meets plain values, arrays and
// structures: i = 0 is an INT, i = 1 an array, i = 2 a structure, i = 3 an INT again. The 5,000
// variables come to 1,667 INTs, 1,667 arrays and 1,666 structures.
void Fill(TIECGlobalVariables &block, TIECDataType *structure)
{
    // The limits are raised to 1,048,576 before anything is added, to leave room for all the
    // variables.
    block.Length = 1 << 20;
    block.MaxLength = 1 << 20;
    block.MaxModbusAddress = 1 << 20;
    for (int i = 0; i < kVariables; ++i) {
        TGlobalVariableProperties p;
        p.Name = QStringLiteral("V%1").arg(i);
        p.Offset = i + 1;
        p.IECName = block.Prefix + QString::number(p.Offset);
        switch (i % 3) {
        case 0:
            p.DataType = IECDataTypes().Find(QStringLiteral("INT"));
            break;
        case 1:
            p.DataType = IECDataTypes().Find(QStringLiteral("DINT"));
            p.VarType = ivtArray;
            // Both bounds belong to the array, so 1 to 4 makes four DINTs.
            p.FirstIndex = 1;
            p.LastIndex = 4;
            break;
        default:
            p.DataType = structure;
            break;
        }
        // The flag alternates by 2 while the type turns by 3, so over every six variables each
        // kind occurs once with the flag set and once without.
        block.Add(p, nullptr)->SetIsMotorola(i % 2 == 0);
    }
    // The loop leaves Address unset because the variables differ in size; one pass at the end
    // places them all from the block's first address.
    block.SetVariablesAddresses(block.InitialAddress);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    WireCore();
    try {
        // Declared before the project built from it, so the catalogue is destroyed after the
        // project.
        std::unique_ptr<TGlobalHardware> catalog = ProgramCatalog();
        TProject project;
        BuildExampleProject(project, *catalog);
        TController &controller = *project.Controllers()[0];
        TIECGlobalVariables &block = *controller.GlobalDB()->UserArea.FindGlobalVariables(QStringLiteral("%MA"));
        Fill(block, Structure(*controller.App()));

        TGlobalGridModel grid;
        grid.SetController(&controller);
        // Controller and memory group are chosen before the timer starts, so the draw figure
        // covers only selecting the block's entry.
        grid.SetMemGroup(mgUser);
        QElapsedTimer timer;
        timer.start();
        grid.SelectEntry(GlobalEntryOf(grid.Entries(), &block));
        const double draw = double(timer.nsecsElapsed()) / 1e6;

        TGlobalRow &top = *grid.Top(0);
        grid.PrepareEdit(top, gcDescription);
        // The new text is entered before the timer restarts, so the first figure is for ConfirmRow
        // alone.
        grid.EndEdit(top, gcDescription, QStringLiteral("first variable"));
        timer.restart();
        grid.ConfirmRow(top);
        const double confirm = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        // Here the edit itself is inside the timed part, so this figure covers EndEdit and
        // ConfirmRow together and does not compare step for step with the one before. A change of
        // type can also change the variable's size, which a new description cannot.
        grid.EndEdit(top, gcDataType, QStringLiteral("ARRAY[1..8] OF INT"));
        grid.ConfirmRow(top);
        const double retype = double(timer.nsecsElapsed()) / 1e6;

        std::printf("data block of %d variables, %d rows\n", kVariables, grid.TopCount());
        std::printf("draw rows: %.1f ms\n", draw);
        std::printf("confirm a description at the top: %.1f ms (goal: under 50 ms)\n", confirm);
        std::printf("confirm a retyping at the top: %.1f ms (goal: under 50 ms)\n", retype);
    } catch (const K7Exception &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
