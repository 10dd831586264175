// The spreadsheet exchange of global variables at scale: 5,000 named
// variables of the user area's word group. Prints the time to write the
// workbook and to import it back unchanged. Asserts nothing about time.
#include "bench/support/BenchRun.h"
#include "model/globals/GlobalDataBlock.h"
#include "platform/K7Exception.h"
#include "project/controller/Controller.h"
#include "shell/exchange/ExportGlobal.h"
#include "shell/exchange/ImportGlobal.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>

namespace {

// Both the number of variables NameAll adds and the factor that sizes the group, so the two change
// together.
constexpr int kVariables = 5000;

// Lays the variables back to back, one VarLength each, so the last one ends exactly where Length
// does. Offset and address count from 0 but the IEC name counts from 1: i = 0 gives W0 at
// InitialAddress, named with the prefix and 1, and i = 3 lies 3 * VarLength further on.
void NameAll(TIECGlobalVariables &words)
{
    words.Length = kVariables * words.VarLength;
    for (int i = 0; i < kVariables; ++i) {
        TGlobalVariableProperties p;
        p.Name = QStringLiteral("W%1").arg(i);
        p.Description = QStringLiteral("word %1 of the plant").arg(i);
        p.Offset = i;
        p.IECName = words.Prefix + QString::number(i + 1);
        p.DataType = words.DefaultDataType();
        p.Length = words.VarLength;
        p.Address = words.InitialAddress + uint32_t(i * words.VarLength);
        words.Add(p, nullptr);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt picks its platform plugin while the application object is constructed, so the default has
    // to be in the environment before that. A value the user has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        const TExampleBench bench;
        TController &controller = bench.Controller(0);
        TIECGlobalVariables &words = *controller.GlobalDB()->UserArea.FindGlobalVariables(QStringLiteral("%MW"));
        // Variables already in the group would share offsets with the new ones and make the
        // printed count wrong.
        words.Clear();
        NameAll(words);

        QElapsedTimer timer;
        timer.start();
        const QByteArray workbook = TExportGlobal(controller).Workbook();
        const double exported = double(timer.nsecsElapsed()) / 1e6;

        TImportGlobalData data;
        data.controller = &controller;
        // The worksheet names are read before the timer restarts, so listing them is not counted
        // in the import time.
        data.worksheetNames = TImportGlobal::WorksheetNames(workbook);
        timer.restart();
        TImportGlobal(data).import(workbook);
        const double imported = double(timer.nsecsElapsed()) / 1e6;

        std::printf("workbook of %d named variables in %d worksheets: %lld bytes\n", kVariables,
                    int(data.worksheetNames.size()), qlonglong(workbook.size()));
        std::printf("export: %.1f ms\n", exported);
        std::printf("import unchanged: %.1f ms (%d updated, %d errors)\n", imported, data.updatedQty,
                    int(data.errors.size()));
    } catch (const K7Exception &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
