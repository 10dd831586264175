/*
 * Builds ladder projects in memory through the model's own classes, saves some of them, and runs
 * the program or other tools as child processes. MakeGoodProject is the base that the calls,
 * empty-rung, password and image fixtures start from, so a change there reaches them all. Boxes
 * are placed by AddBox, which looks a block up by name in AvailableBlocks, so a user block has to
 * be registered with UpdateAvailableBlock before a rung uses it. NewProject installs the shipped
 * catalog as the global hardware before it constructs the project.
 */
#include "support/BuildFixtures.h"

#include "build/driver/Builder.h"
#include "build/image/ImageAssembler.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "hardware/devices/Devices.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/globals/IECGlobalVariables.h"
#include "model/iec/IECDataTypes.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/SystemLibraries.h"
#include "model/pou/IECParameters.h"
#include "model/recipes/Recipes.h"
#include "model/task/Tasks.h"
#include "platform/Dialogs.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "support/LadderBuild.h"
#include "support/SampleProject.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QProcess>

namespace K7Test {

namespace {

// qFatal ends the test run on an unknown code, so callers pass the result on without a null check.
TDeviceProfile *Profile(int code)
{
    TDeviceProfile *profile = ShippedCatalog().DevicesProfiles.FindProfile(code);
    if (!profile)
        qFatal("catalog has no profile %d", code);
    return profile;
}

void FillProgram(TPOULadder &program)
{
    TRung *drive = program.Rungs.Add();
    LinkSeries(AddContact(drive->LadderBlocks, QStringLiteral("%MX1")),
               AddCoil(drive->LadderBlocks, QStringLiteral("%MX2")));
    TRung *call = program.Rungs.Add();
    auto *calling = static_cast<TLadderCall *>(call->LadderBlocks.Add(lbsCall));
    // The call refers to the subroutine by name only, so this text must match the name
    // MakeGoodProject gives to its second program.
    calling->FPouName = QStringLiteral("Sub");
    LinkSeries(AddContact(call->LadderBlocks, QStringLiteral("%MX3")), calling);
}

// The jump and its target are tied together only by the label text "SKIP". The set coil sits alone
// on the rung between them, so a taken jump passes over %MX5.
void FillSubroutine(TPOULadder &sub)
{
    TRung *skip = sub.Rungs.Add();
    auto *jump = static_cast<TLadderJump *>(skip->LadderBlocks.Add(lbsJump));
    jump->FLabelName = QStringLiteral("SKIP");
    LinkSeries(AddContact(skip->LadderBlocks, QStringLiteral("%MX4")), jump);
    TRung *set = sub.Rungs.Add();
    AddCoil(set->LadderBlocks, QStringLiteral("%MX5"), csSetCoil);
    TRung *target = sub.Rungs.Add();
    target->FLabelName = QStringLiteral("SKIP");
    TLadderContact *a = AddContact(target->LadderBlocks, QStringLiteral("%MX6"));
    TLadderContact *b = AddContact(target->LadderBlocks, QStringLiteral("%MX7"));
    // The second contact is put in parallel with the first, with the branch started and joined on
    // the same pair. Only then is the coil linked in series after the first contact.
    LinkBranchStart(a, b);
    LinkBranchJoin(a, b);
    LinkSeries(a, AddCoil(target->LadderBlocks, QStringLiteral("%MX8")));
}

// A box alone in a new rung of the program, bound as the editor binds it.
template <class Box> Box *AddBox(TPOULadder &program, const QString &block, TOperands ins, TOperands outs)
{
    TRung *rung = program.Rungs.Add();
    // The element kind must agree with the template argument, because the static_cast does not
    // check it. Any Box other than TLadderFunction is created as a function block.
    auto *box = static_cast<Box *>(
        rung->LadderBlocks.Add(std::is_same_v<Box, TLadderFunction> ? lbsFunction : lbsFunctionBlock));
    box->Name = block;
    // An unknown name is not an error here: the box keeps its name and operands but gets no
    // prototype, scope, location or owner from the library.
    if (TAvailableBlock *prototype = AvailableBlocks()->Find(block)) {
        box->Block = prototype;
        box->Scope = prototype->Scope;
        box->LocationName = prototype->LocationName;
        box->Owner = prototype->Owner;
    }
    // Connectors are appended in list order, inputs before outputs, so the order in which a caller
    // writes the pins is the order the box keeps.
    for (const auto &[pin, operand] : ins)
        box->Connectors.Add(QLatin1String(pin), QLatin1String(operand), dirIn);
    for (const auto &[pin, operand] : outs)
        box->Connectors.Add(QLatin1String(pin), QLatin1String(operand), dirOut);
    return box;
}

// Places the box through AddBox, fills in what identifies the instance, and then has the program
// create the instances of that rung.
TLadderFunctionBlock *NewInstance(TPOULadder &program, const QString &block, const QString &instance, int index,
                                  TOperands ins, TOperands outs)
{
    auto *box = AddBox<TLadderFunctionBlock>(program, block, ins, outs);
    box->InstanceName = instance;
    box->InstanceIndex = index;
    // Only a system block takes its maximum id from the prototype; a user block gets -1. Block is
    // tested first because AddBox leaves it unassigned for a name the library does not know.
    box->MaximumId = box->Block && box->Owner == loSystem ? box->Block->FMaximumId : -1;
    // The GUID is derived from the names, so it is the same on every run. Program0 with instance
    // M1 gives "Program0M1" followed by 22 zeros, 32 characters in all. A longer text would not be
    // cut, and an instance name used twice in one program gives the same GUID twice.
    box->Guid = QStringLiteral("%1%2").arg(program.Name(), instance).leftJustified(32, QLatin1Char('0'));
    // This comes last, when the name, index and GUID are set. Count() - 1 is the rung AddBox has
    // just appended, so no other rung may be added in between.
    program.CreateFBInstancesOfRung(*program.Rungs.Items(program.Rungs.Count() - 1));
    return box;
}

// Parameters are appended, so the order of the calls decides the index by which GetItem later
// finds each one.
void AddParameter(TPOU &pou, const char *name, const char *type, TIECDirection direction)
{
    TParameterDeclaration declaration;
    declaration.Name = QLatin1String(name);
    declaration.DataType = IECDataTypes().Find(QLatin1String(type));
    declaration.Direction = direction;
    pou.Parameters()->Add(declaration);
}

// No path is passed: the project carries its own file name, which NewProject has set.
void Save(TProject &project)
{
    TProjectFile(project).SaveProject(true);
}

} // namespace

TLadderFunction *AddFunction(TPOULadder &program, const QString &block, TOperands ins, TOperands outs)
{
    return AddBox<TLadderFunction>(program, block, ins, outs);
}

TLadderFunctionBlock *AddInstance(TPOULadder &program, const QString &block, const QString &instance, int index,
                                  TOperands ins, TOperands outs)
{
    return NewInstance(program, block, instance, index, ins, outs);
}

// The result is nullptr when the POU of that name is not a ladder one. The project must already
// have a controller, since index 0 is read unconditionally.
TPOULadder *LadderPou(TProject &project, const QString &name)
{
    return dynamic_cast<TPOULadder *>(project.Controllers()[0]->App()->GetPOU(name));
}

std::unique_ptr<TProject> NewProject(const QString &fileName)
{
    SetGlobalHardware(&ShippedCatalog());
    auto project = std::make_unique<TProject>();
    const QFileInfo file(fileName);
    // A relative file name is resolved against the current directory. Only the last suffix is
    // dropped for the project name, so "a.b.qrj" gives "a.b".
    project->FileName = file.absoluteFilePath();
    project->Folder = file.absolutePath();
    project->Name = file.completeBaseName();
    return project;
}

std::unique_ptr<TProject> MakeGoodProject(const QString &fileName)
{
    std::unique_ptr<TProject> project = NewProject(fileName);
    TController *controller = project->AddController(ShippedCatalog().Families.Find(QStringLiteral("K7M")));
    controller->Guid = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    TDevices &devices = *controller->Devices();
    // The rack goes in first and without a parent, because the next two devices are placed into
    // its slots 0 and 1, which are looked up on the rack itself.
    devices.Add(nullptr, nullptr, Profile(202), 0);
    TDevice *rack = devices.GetFirst(2);
    devices.Add(devices.GetSlotDevice(rack, 0), rack, Profile(101), 0);
    devices.Add(devices.GetSlotDevice(rack, 1), rack, Profile(901), 1);
    controller->AddDefaultItems();
    TPOU *sub = controller->App()->AddPOU(kinProgram, lagLadder, false);
    sub->SetName(QStringLiteral("Sub"));
    // Nothing here creates Program0 by name, yet the result is used without a check, so the
    // controller's default items must have been added before this point.
    TPOULadder *program = LadderPou(*project, QStringLiteral("Program0"));
    program->SetGuid(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    sub->SetGuid(QStringLiteral("{66666666-7777-8888-9999-000000000000}"));
    FillProgram(*program);
    FillSubroutine(*static_cast<TPOULadder *>(sub));
    return project;
}

// The callback is a plain function pointer, so a lambda passed here cannot capture anything; what
// it needs must come from the project.
void WriteGoodProject(const QString &fileName, void (*change)(TProject &))
{
    std::unique_ptr<TProject> project = MakeGoodProject(fileName);
    if (change)
        change(*project);
    Save(*project);
}

// Extends the good project in dependency order: F is registered first, then Motor, which calls F,
// and then the programs that use both.
std::unique_ptr<TProject> MakeCallsProject(const QString &fileName)
{
    std::unique_ptr<TProject> project = MakeGoodProject(fileName);
    TController *c = project->Controllers()[0];
    TApp *app = c->App();
    TPOU *f = app->AddPOU(kinFunction, lagLadder, true);
    f->SetName(QStringLiteral("F"));
    AddParameter(*f, "IN1", "INT", dirIn);
    AddParameter(*f, "IN2", "INT", dirIn);
    AddParameter(*f, "OUT", "INT", dirOut);
    // Registers F with its complete parameter list before any box of it is placed, since AddBox
    // binds a box only to a block it finds by name.
    f->UpdateAvailableBlock();
    TPOU *motor = app->AddPOU(kinFunctionBlock, lagLadder, true);
    motor->SetName(QStringLiteral("Motor"));
    AddParameter(*motor, "Cmd", "BOOL", dirIn);
    AddParameter(*motor, "Run", "BOOL", dirOut);
    AddParameter(*motor, "Speed", "INT", dirOut);
    // Output declarations the build must leave as they are.
    motor->Parameters()->GetItem(2)->SetAttribute(atbNonRetain);
    // Index 2 is the third parameter added above: Speed in Motor and OUT in F. Inserting a
    // parameter before them would shift these settings to another one.
    motor->Parameters()->GetItem(2)->SetInitialValue(QStringLiteral("12"));
    f->Parameters()->GetItem(2)->SetInitialValue(QStringLiteral("3"));
    // Registration follows the attribute and the initial value, so the block is published with its
    // declarations finished.
    motor->UpdateAvailableBlock();

    // Each instance of Motor calls the instance of F of its program's task.
    AddBox<TLadderFunction>(*static_cast<TPOULadder *>(motor), QStringLiteral("F"), {{"IN1", "5"}, {"IN2", "Speed"}},
                            {{"OUT", "Speed"}});

    auto *p1 = static_cast<TPOULadder *>(app->AddPOU(kinProgram, lagLadder, false));
    p1->SetName(QStringLiteral("P1"));
    AddBox<TLadderFunction>(*p1, QStringLiteral("F"), {{"IN1", "5"}, {"IN2", "%MW3"}}, {{"OUT", "%MW4"}});
    auto *p2 = static_cast<TPOULadder *>(app->AddPOU(kinProgram, lagLadder, false));
    p2->SetName(QStringLiteral("P2"));
    AddBox<TLadderFunction>(*p2, QStringLiteral("F"), {{"IN1", "5"}, {"IN2", "%MW6"}}, {{"OUT", "%MW7"}});
    AddInstance(*p2, QStringLiteral("Motor"), QStringLiteral("M2"), -1, {{"Cmd", "%MX20"}},
                {{"Run", "%MX21"}, {"Speed", "%MW8"}});
    TTask *fast = c->Tasks()->Add();
    fast->SetName(QStringLiteral("Fast"));
    fast->TaskType = ttPreemptive;
    fast->TriggerType = TriggerTime;
    fast->SetTriggerValue(QStringLiteral("10"));
    // Only P2 is attached to the new task. P1 is left without one on purpose of the fixture's
    // shape, as the header states.
    fast->AddProgram(p2);

    TPOULadder *program = LadderPou(*project, QStringLiteral("Program0"));
    AddInstance(*program, QStringLiteral("Motor"), QStringLiteral("M1"), -1, {{"Cmd", "%MX22"}},
                {{"Run", "%MX23"}, {"Speed", "%MW9"}});
    AddInstance(*program, QStringLiteral("TON"), QStringLiteral("Delay"), 1, {{"IN", "%MX24"}, {"PT", "T#5S"}},
                {{"Q", "%MX25"}});
    AddBox<TLadderFunction>(*program, QStringLiteral("ADD"), {{"EN", "%MX26"}, {"IN1", "%MW1"}, {"IN2", "7"}},
                            {{"ENO", "%MX27"}, {"OUT", "%MW2"}});
    AddInstance(*program, QStringLiteral("RECIPE"), QStringLiteral("R1"), 1,
                {{"LOAD", "%MX28"}, {"STORE", "%MX29"}, {"INDEX", "%MW30"}}, {{"BUSY", "%MX30"}, {"INVALID", "%MX31"}});

    TRecipes *recipes = c->Recipes();
    // Both ends of a frame belong to it: %MW10 to %MW14 is 5 words or 10 bytes, and %MW20 to %MW22
    // is 3 words or 6 bytes.
    recipes->Add(QStringLiteral("%MW10"), QStringLiteral("%MW14"));
    recipes->Add(QStringLiteral("%MW20"), QStringLiteral("%MW22"));
    recipes->MaxUserDefinedRecipes = 3;

    // The fourth argument is the last index, not a count, so 2 declares the three elements 0 to 2.
    // Label passes 0 to stay a single variable and gives its 10 characters as the length.
    AddBigEndianGlobal(*c, "Counts", "DINT", 2, 0);
    AddBigEndianGlobal(*c, "Label", "STRING", 0, 10);
    return project;
}

// Declares the variable through AddGlobal with a first index of 0, then sets the mark on the
// reference it returns.
TIECReference *AddBigEndianGlobal(TController &controller, const char *name, const char *type, int lastIndex,
                                  int length)
{
    TIECReference *variable = AddGlobal(controller, name, type, lastIndex, length);
    variable->SetIsMotorola(true);
    return variable;
}

TIECReference *AddGlobal(TController &controller, const char *name, const char *type, int lastIndex, int length,
                         int firstIndex)
{
    TIECGlobalVariables *group = nullptr;
    TMemoryArea &user = controller.GlobalDB()->UserArea;
    // The loop condition also tests the group, so the search ends at the first free one and later
    // free groups stay untouched.
    for (int g = 0; g < user.Count() && !group; ++g)
        if (user.GetItem(g)->IsFree)
            group = user.GetItem(g);
    if (!group)
        qFatal("the user area has no free group");
    TGlobalVariableProperties properties;
    properties.Name = QLatin1String(name);
    properties.DataType = IECDataTypes().Find(QLatin1String(type));
    properties.IECName = group->NewIECName();
    // The current count serves as the offset, which puts the new variable behind those already in
    // the group.
    properties.Offset = group->Count();
    // Bounds 0 and 2 make an array, while equal bounds make a single variable, so a one-element
    // array cannot be declared this way.
    properties.VarType = lastIndex > firstIndex ? ivtArray : ivtSingle;
    properties.LastIndex = lastIndex;
    properties.FirstIndex = firstIndex;
    properties.Length = length;
    TIECReference *variable = group->Add(properties);
    // Addresses are assigned again for the whole group from its initial address, which has to wait
    // until the new variable is in it.
    group->SetVariablesAddresses(group->InitialAddress);
    return variable;
}

// Needs a project whose first controller already has Program0, such as the one from
// MakeGoodProject, and appends its rungs after those present.
void AddScanBlocks(TProject &project)
{
    TController &controller = *project.Controllers()[0];
    auto *tick = static_cast<TPOULadder *>(controller.App()->AddPOU(kinProgram, lagLadder, false));
    tick->SetName(QStringLiteral("Tick"));
    // %MW30 is both an input and the output, so each enabled run adds 1 to the previous result. At
    // one run every 20 ms that is 50 counts a second.
    AddFunction(*tick, QStringLiteral("ADD"), {{"EN", "%MX53"}, {"IN1", "%MW30"}, {"IN2", "1"}},
                {{"ENO", "%MX54"}, {"OUT", "%MW30"}});
    TTask *every = controller.Tasks()->Add();
    every->SetName(QStringLiteral("Every20"));
    every->TaskType = ttPreemptive;
    every->TriggerType = TriggerTime;
    every->SetTriggerValue(QStringLiteral("20"));
    every->AddProgram(tick);
    // The helper's big-endian mark is cleared again at once, which leaves plain TIME variables.
    // They are declared before the timer boxes below name them as ET operands.
    for (const char *name : {"Elapsed", "Pulse", "Off"})
        AddBigEndianGlobal(controller, name, "TIME", 0, 0)->SetIsMotorola(false);
    TPOULadder &program = *LadderPou(project, QStringLiteral("Program0"));
    // The timers T1, P1 and F1 take the indexes 1, 2 and 3 between them, although they are
    // different blocks. The counter and the edge trigger each use 1.
    AddInstance(program, QStringLiteral("TON"), QStringLiteral("T1"), 1, {{"IN", "%MX30"}, {"PT", "T#100MS"}},
                {{"Q", "%MX31"}, {"ET", "Elapsed"}});
    AddInstance(program, QStringLiteral("CTU"), QStringLiteral("C1"), 1, {{"CU", "%MX32"}, {"R", "%MX33"}, {"PV", "3"}},
                {{"Q", "%MX34"}, {"CV", "%MW20"}});
    AddFunction(program, QStringLiteral("ADD"), {{"EN", "%MX35"}, {"IN1", "%MW21"}, {"IN2", "%MW22"}},
                {{"ENO", "%MX36"}, {"OUT", "%MW23"}});
    AddFunction(program, QStringLiteral("DIV"), {{"EN", "%MX37"}, {"IN1", "%MW24"}, {"IN2", "%MW25"}},
                {{"ENO", "%MX38"}, {"OUT", "%MW26"}});
    AddInstance(program, QStringLiteral("TP"), QStringLiteral("P1"), 2, {{"IN", "%MX40"}, {"PT", "T#50MS"}},
                {{"Q", "%MX41"}, {"ET", "Pulse"}});
    AddInstance(program, QStringLiteral("TOF"), QStringLiteral("F1"), 3, {{"IN", "%MX42"}, {"PT", "T#50MS"}},
                {{"Q", "%MX43"}, {"ET", "Off"}});
    AddInstance(program, QStringLiteral("R_TRIG"), QStringLiteral("R1"), 1, {{"EN", "%MX47"}, {"CLK", "%MX44"}},
                {{"ENO", "%MX46"}, {"Q", "%MX45"}});
}

// The library's kind decides which box is made. A name it does not find falls through to a
// function box, which AddBox then leaves without a prototype.
TLadderComplexBlock *AddUserBlockBox(TPOULadder &pou, const QString &block)
{
    const TAvailableBlock *prototype = AvailableBlocks()->Find(block);
    if (prototype && prototype->Kind == bkFunctionBlock)
        return AddInstance(pou, block, QStringLiteral("X"), -1, {}, {});
    return AddBox<TLadderFunction>(pou, block, {}, {});
}

void WriteCallsProject(const QString &fileName)
{
    Save(*MakeCallsProject(fileName));
}

TBatchRun RunK7soft(const QString &argument, const QString &documents, const QString &programFolder)
{
    QProcess process;
    // The child starts from a copy of the parent's environment, so variables not overridden below
    // still reach it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("K7SOFT_DOCUMENTS"), documents);
    if (!programFolder.isEmpty())
        env.insert(QStringLiteral("K7SOFT_PROGRAM_DIR"), programFolder);
    // Qt's offscreen platform lets the program run on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(K7_PROGRAM_DIR_BUILD "/k7soft"), {argument});
    TBatchRun run;
    // The wait is at most 300000 ms, or 5 minutes, and also fails when the program could not
    // start. After a failure, a timeout or a crash the caller gets the default result, with exit
    // code -1 and no lines, even if something was printed.
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.ExitCode = process.exitCode();
    // Empty lines are dropped here and for standard error, so an index into either list counts
    // only the lines that have text.
    run.Lines = QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.Errors = QString::fromLocal8Bit(process.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

int RunTool(const QString &program, const QStringList &arguments, QByteArray *output)
{
    QProcess process;
    // Standard error is merged into standard output, so the single readAll below returns both.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A tool that does not start or runs beyond 60 seconds gives -1 and leaves the caller's buffer
    // unchanged. A crashed tool also gives -1, but its output is still handed over below.
    if (!process.waitForFinished(60000))
        return -1;
    if (output)
        *output = process.readAll();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void WriteEmptyRungProject(const QString &fileName)
{
    // The lambda captures nothing, which is what lets it convert to the function pointer
    // WriteGoodProject takes.
    WriteGoodProject(fileName, [](TProject &project) { LadderPou(project, QStringLiteral("Program0"))->Rungs.Add(); });
}

void WriteProtectedProject(const QString &fileName, const QString &password)
{
    std::unique_ptr<TProject> project = MakeGoodProject(fileName);
    // The security fields are set on the finished project, before the save that writes it.
    project->Password = password;
    project->SecurityEnabled = true;
    project->ChangedSecurity = true;
    Save(*project);
}

void WriteDamagedProject(const QString &fileName)
{
    // The 28-byte line is repeated 20 times, which gives a file of 560 bytes of plain text.
    WriteFile(fileName, QByteArray("this is no project archive\r\n").repeated(20));
}

QString BuiltImage(const QString &folder)
{
    TRecordedMessages messages;
    TScriptedDialogs dialogs;
    // The scripted dialogs are put in place before the project is made and stay until the function
    // returns, so the build runs entirely within their scope.
    TDialogsScope scope(dialogs);
    const std::unique_ptr<TProject> project = MakeGoodProject(folder + QStringLiteral("/plant.qrj"));
    TController *controller = project->Controllers()[0];
    // The option is set on the controller before Build, which is given that same controller.
    controller->SetKeepPrjInDevice(true);
    TBuilder builder;
    if (!builder.Build(controller))
        return QString();
    // The assembler works from the builder that has just run, so this must follow a successful
    // build. The path returned below is put together from the folder and the controller's name,
    // not asked of the assembler.
    TImageAssembler(builder).SaveImage();
    return folder + QStringLiteral("/bin/") + controller->Name() + QStringLiteral(".bin");
}

} // namespace K7Test
