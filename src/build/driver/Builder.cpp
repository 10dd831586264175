/*
 * Turns a controller's project into the sections of a memory image and fixes the address of each.
 * A whole build compiles the POUs, lays the tables one after another through a single moving
 * cursor, patches the compiled code with the resulting addresses and then completes the main
 * table. The stages share one TBuildResult, whose outputs are byte arrays kept under file names,
 * so that a later stage finds what an earlier one put there. That fixes their order: tables are
 * placed before the code that refers to them is linked, and the panel's address is known only
 * after the last section. Compiling one POU or one rung uses the same compiler and result but
 * places no image section.
 */
#include "build/driver/Builder.h"

#include "build/driver/BinWriter.h"
#include "build/driver/InitRecords.h"
#include "build/driver/MotorolaList.h"
#include "build/panel/HMIBuilder.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/checksum/Crc32.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/Align.h"
#include "model/log/LogManager.h"
#include "model/opc/OPC.h"
#include "model/pou/POU.h"
#include "model/recipes/Recipes.h"
#include "model/services/CurrentController.h"
#include "model/services/FileHelpers.h"
#include "model/settings/Settings.h"
#include "model/task/Tasks.h"
#include "platform/Cp1252.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/SpareCores.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringBuilder>

using namespace ImageLayout;

namespace {

// May be null, so the callers test it before each use; a build then runs without log lines.
TLogManager *Log()
{
    return LogManager();
}

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Null when the controller has no device list. The property readers below then fall back to fixed
// answers.
TDevice *CpuDevice(const TController *controller)
{
    return controller->Devices() ? controller->Devices()->GetFirst(DC_CPU) : nullptr;
}

// The global variables the lookups resolve are recorded in the build's
// result while the build runs, and no longer after it; so are the direct
// addresses it answers that no variable names yet.
class TUseRecording {
public:
    TUseRecording(TGlobalDataBlock &db, TBuildResult &result) : FDb(db)
    {
        FDb.RecordUses(&result.UsedGlobals());
        FDb.HoldUnnamedIn(&result.UnnamedGlobals());
    }
    // Runs on every way out of the scope, early returns included, so that the data block does not
    // go on writing into a finished build's result.
    ~TUseRecording()
    {
        FDb.RecordUses(nullptr);
        FDb.HoldUnnamedIn(nullptr);
    }
    // A copy would detach the recording when it is destroyed, while the original is still in use.
    TUseRecording(const TUseRecording &) = delete;
    TUseRecording &operator=(const TUseRecording &) = delete;

private:
    TGlobalDataBlock &FDb;
};

} // namespace

// The name is appended without a separator, so the base name must already end in whatever stands
// between the two.
QString TBuilder::BinFile(const QString &name) const
{
    return FController->GetBaseCompiledFileName() + name;
}

void TBuilder::LogPouLine(const QString &text)
{
    if (Log())
        Log()->Add(NameOf(FController), text, -1, nullptr, esMessage);
}

// The return value says only that the step did not throw. A step with a verdict of its own passes
// it out through a captured variable, and the caller tests both. Exceptions of other types than
// the two caught here go through to the caller.
bool TBuilder::Guarded(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const K7Exception &e) {
        if (Log())
            Log()->Add(NameOf(FController), e.Message(), 0, nullptr, esError);
    } catch (const std::exception &e) {
        if (Log())
            Log()->Add(NameOf(FController), QString::fromLocal8Bit(e.what()), 0, nullptr, esError);
    }
    return false;
}

// The text is translated here, so callers pass the untranslated literal, while the context is
// logged as it comes.
void TBuilder::Progress(const QString &context, const char *text)
{
    if (Log())
        Log()->Add(NameOf(FController), context, _(text));
}

// Sections are handed out in call order, so the order of the calls is the layout of the image.
// With the cursor at 256 and a size of 10, the section gets address 256 and the cursor moves on to
// 268, the next multiple of 4. When a section does not fit, the cursor stays where it was.
uint32_t TBuilder::Place(uint32_t size)
{
    const uint32_t address = FCursor;
    // Added in 64 bits, because a 32-bit sum could wrap round and pass the capacity test.
    const uint64_t end = uint64_t(FCursor) + size;
    if (end > ImageCapacity)
        throw K7Exception(Format(_("The image does not fit into %d bytes of controller memory."), {ImageCapacity}));
    FCursor = AlignTo4(uint32_t(end));
    return address;
}

void TBuilder::ResetBuildState()
{
    TController *c = FController;
    c->RefreshSysObjectsNames();
}

bool TBuilder::WriteOutputs()
{
    return Guarded([&] { FResult->Outputs().WriteAll(); });
}

// The slot becomes a chassis number counted from 1 and a position counted from 0. Slot 16 gives
// chassis 1, position 15; slot 17 gives chassis 2, position 0; 0 and 33 give no value.
std::optional<uint16_t> TBuilder::Get8250CS(int slot)
{
    // Slots 1 to 16 lie in the first chassis, 17 to 32 in the second.
    constexpr int SlotsPerChassis = 16;
    if (slot < 1 || slot > 2 * SlotsPerChassis)
        return std::nullopt;
    return THardwareFAT::ChipSelectAddress((slot - 1) / SlotsPerChassis + 1, (slot - 1) % SlotsPerChassis);
}

// Sets up the state the stages share, runs them, and then writes the outputs whether or not they
// succeeded. The result is true only if the stages, the writing and the log's error count all
// agree.
bool TBuilder::Build(TController *controller)
{
    FController = controller;
    FDataBlockAddress = controller->GetDataBlockAddress();
    // The start of the image is kept for the main table, so the first section placed lands right
    // behind it.
    FCursor = MainTableArea;
    FResult = std::make_shared<TBuildResult>();
    // Handed over before anything is compiled, so the controller's last build is this one even
    // when it fails.
    controller->SetLastBuild(FResult);
    FCompiler.SetResult(FResult.get());
    SetCurrentController(controller);
    if (Log()) {
        Log()->Clear();
        Log()->SetLogMode(lmBuild);
    }
    bool result = false;
    if (Guarded([&] { ResetBuildState(); })) {
        // Lives only as long as this block: recording starts after the names are refreshed and
        // ends before the outputs are written.
        const TUseRecording recording(*controller->GlobalDB(), *FResult);
        result = RunBuild();
    }
    // WriteOutputs stands on the left so that it runs after a failed build too; the other way
    // round, the && would skip it.
    result = WriteOutputs() && result;
    controller->CloseInitializationLog();
    if (Log()) {
        Log()->ShowQuantities(NameOf(controller));
        // A stage may log an error and still report success, so the log's count has the last word.
        if (Log()->Errors > 0)
            result = false;
    }
    return result;
}

// Runs the stages in the order their data needs and stops at the first that fails, except that the
// checks of globals and OPC items and the compilation all run before their verdicts are combined.
// Each table is built for the current cursor and then placed there, so nothing may move the cursor
// between a table's Build and its Place.
bool TBuilder::RunBuild()
{
    TController *c = FController;
    const QString binFolder = QFileInfo(c->GetBaseCompiledFileName()).absolutePath();
    if (!Guarded([&] {
            if (!QDir().mkpath(binFolder))
                throw K7Exception(Format(_("Can't write to %s"), {Native(binFolder)}));
            // The old files go and the new ones are written while the
            // programs compile, on a core the machine leaves idle: on a
            // busy one the writer only takes turns with the compiler and
            // each hand-over waits for a slice of a core. The
            // initialization log, written straight into the folder, waits
            // for the old ones to go.
            FResult->Outputs().WriteAsMade(binFolder, IdleSpareCores() > 0);
            if (Settings().debug.saveInitialization)
                FResult->Outputs().WaitWritten();
            c->OpenInitializationLog();
        }))
        return false;
    // The programs compile after bad globals too, so that one build names
    // the errors of both; the image waits for both to be right.
    const bool globalsChecked = c->GlobalDB()->UserArea.CheckGlobalVars(c->Name());
    c->ValidateVariablesNames();
    // A bad OPC item does not hide the programs' errors either.
    const bool tagsBuilt = BuildOPCTags();
    // CompilePous uses the compiler without setting its controller; the single compiles do this in
    // StartSingleBuild.
    FCompiler.FController = c;
    const bool compiled = CompilePous();
    if (!compiled || !globalsChecked || !tagsBuilt) {
        // The stages after this one place and link what compiled: said
        // once, so that the user knows why no memory or link error follows.
        if (Log())
            Log()->Add(NameOf(c), _("The image was not made: the errors above stop the build before the link."), -1,
                       nullptr, esMessage);
        return false;
    }
    // The data blocks of the programs must stay in 16-bit data memory.
    if (!LocalVariablesFit(FDataBlockAddress - 1)) {
        if (Log())
            Log()->Add(NameOf(c), _("There is no enough space for local variables. Try to reduce other memory areas."),
                       0, nullptr, esError);
        return false;
    }

    const QString memory = QStringLiteral("Memory");
    const QString configuration = QStringLiteral("Configuration");
    Progress(memory, "Generating global memory information...");
    // Has to be the first section placed: MakeMainFAT records its address as the constant
    // MainTableArea, not as a value returned by Place.
    if (!Guarded([&] { BuildUserAreaInfo(); }))
        return false;
    Progress(memory, "Generating Programs information...");
    if (!Guarded([&] {
            FPousFAT.Build(c, FCursor, *FResult);
            // Place returns the same cursor value that Build was given one line earlier, so the
            // table's own addresses and the main table's entry agree.
            FMainFAT.FPousFATAddress = Place(FPousFAT.FTotalSize);
        }))
        return false;
    Progress(memory, "Generating Functions information...");
    if (!Guarded([&] {
            FFunctionsFAT.Build(c, FCursor, FCompiler, FDataBlockAddress);
            // The address comes from the table itself, and Place is called only to move the cursor
            // past it.
            FMainFAT.FFunctionsFATAddress = FFunctionsFAT.FInitialAddress;
            Place(FFunctionsFAT.FTotalSize);
        }))
        return false;
    Progress(memory, "Generating Function Blocks information...");
    if (!Guarded([&] {
            FFbsFat.Build(c, FCursor, FCompiler, FDataBlockAddress);
            FMainFAT.FFunctionBlocksFATAddress = FFbsFat.FInitialAddress;
            Place(FFbsFat.FTotalSize);
        }))
        return false;

    // Linking waits until all three tables are placed, because calls, functions and function
    // blocks resolve to header addresses and table indexes taken from them. A pass goes on to its
    // next POU after one fails to link, but a failed pass keeps the following ones from running.
    for (bool (TBuilder::*pass)() :
         {&TBuilder::LinkEditFunctions, &TBuilder::LinkEditFunctionBlocks, &TBuilder::LinkEditPrograms}) {
        bool linked = false;
        if (!Guarded([&] { linked = (this->*pass)(); }) || !linked)
            return false;
    }
    c->Tasks()->WarnEmptyTasks();

    Progress(configuration, "Generating Hardware information...");
    if (!Guarded([&] {
            FAccessPathBuilder.SetController(c);
            // Runs before PlaceMasters, which looks up the CPU device in this builder and its port
            // files among the outputs.
            FAccessPathBuilder.Build(*FResult);
            FHardwareFAT.Build(c, FCursor, FPousFAT, *FResult);
            FResult->Outputs().Put(FHardwareFAT.FFileName, FHardwareFAT.TableBytes());
            FMainFAT.FHardwareConfigurationFATAddress = Place(FHardwareFAT.FTotalSize);
        }))
        return false;
    Progress(configuration, "Initializing global variables...");
    if (!Guarded([&] {
            // InitializeGlobals does not move the cursor, so this is also the address that Place
            // hands out below.
            const uint32_t address = FCursor;
            FGlobalsInitSize = uint32_t(InitializeGlobals());
            FMainFAT.FGlobalsInitializationAddress = address;
            Place(FGlobalsInitSize);
        }))
        return false;
    Progress(QStringLiteral("Slaves"), "Generating CPU Access Path information...");
    if (!Guarded([&] { PlaceMasters(); }))
        return false;
    Progress(configuration, "Generating HMI information...");
    // The panel's binary takes no space at the cursor. Its address is derived later, from the end
    // of the placed sections.
    if (!BuildPanel())
        return false;
    if (!Guarded([&] {
            c->Recipes()->ValidateAll();
            const QByteArray recipes = c->Recipes()->Build(FResult->Recipes());
            if (!recipes.isEmpty())
                FResult->Outputs().Put(c->GetBinRecipesFileName(), recipes);
            // Without recipes the cursor stays put and the main table gets AbsentAddress. The
            // Motorola list and the CPU I/O table follow the same rule.
            FMainFAT.FRecipesAddress = recipes.isEmpty() ? AbsentAddress : Place(uint32_t(recipes.size()));
        }))
        return false;
    Progress(configuration, "Assigning variables to be communicated in Motorola format...");
    if (!Guarded([&] {
            const QByteArray list = BuildMotorolaList(c);
            if (!list.isEmpty())
                FResult->Outputs().Put(c->MotorolaFileName(), list);
            FMainFAT.FMotorolaAddress = list.isEmpty() ? AbsentAddress : Place(uint32_t(list.size()));
        }))
        return false;
    Progress(configuration, "Project Name...");
    // Only reserves the space; the bytes come from ProjectNameBlock.
    if (!Guarded([&] { FMainFAT.FProjectNameAddress = Place(ProjectNameSize); }))
        return false;
    Progress(configuration, "Generating CPU I/O information...");
    if (!Guarded([&] {
            const int size = THardwareFAT::BuildCpuIO(c, *FResult);
            FMainFAT.FCpuIOAddress = size > 0 ? Place(uint32_t(size)) : AbsentAddress;
        }))
        return false;

    if (!c->GlobalDB()->ValidateMemorySpace()) {
        if (Log())
            Log()->Add(NameOf(c),
                       _("There is no enough space for global data block variables. Increase data block size."), 0,
                       nullptr, esError);
        return false;
    }
    // The earlier test covered the program data blocks alone. This one repeats it after the
    // function and function block tables are built and adds the last address recorded in the
    // result.
    if (!LocalVariablesFit(FResult->LastAllocatedAddress()) || !LocalVariablesFit(FDataBlockAddress - 1)) {
        if (Log())
            Log()->Add(NameOf(c), _("There is no enough space for local variables. Try to reduce other memory areas."),
                       0, nullptr, esError);
        return false;
    }
    Progress(configuration, "Creating force reference...");
    if (!Guarded([&] {
            // The list must be final before its table is placed: both sources are added, the
            // entries that are not booleans are removed, and only then is the size taken from the
            // count.
            AddDataBlockBool();
            AddIOBool();
            AdjustUsedBoolean();
            // The size must match what UsedBooleanTable writes: 4 bytes of header and 2 for each
            // entry, so three booleans take 10 bytes.
            FMainFAT.FUsedBooleanAddress = Place(uint32_t(4 + 2 * FResult->UsedBooleans().Count()));
            FMainFAT.FForcesAddress = AbsentAddress;
        }))
        return false;
    c->GlobalDB()->GenerateNotUsedVariablesWarning();
    // The last step that places anything. It fixes FLastResourceAddress, from which MakeMainFAT
    // derives the panel's address, so a new section has to be placed before this point.
    if (!Guarded([&] { BuildFileSystemTable(); }))
        return false;
    Progress(configuration, "Generating Main FAT...");
    return Guarded([&] { MakeMainFAT(); });
}

// The layout is computed at the current data address, which then moves past the block and is
// aligned to 4 for the next one.
TDataBlockLayout TBuilder::PlaceDataBlock(TPOU *pou)
{
    const TDataBlockLayout block(*pou, FDataBlockAddress);
    FDataBlockAddress = AlignTo4(FDataBlockAddress + block.DataBlockSize());
    return block;
}

// Compiles every POU even after one has failed, so that a single build reports the errors of all.
// A program gets its data block before it is compiled, and an instance record with its task only
// if it compiled.
bool TBuilder::CompilePous()
{
    TApp *app = FController->App();
    // Done before the loop, so that the compiler and the later search by instance work on
    // refreshed function block instances.
    app->UpdateFBInstances();
    bool result = true;
    // The words of each program's two lines, translated once for the
    // build's thousand programs.
    const QString controller = FController->Name() + QLatin1Char('.');
    const QString compiling = _("Compiling") + QLatin1Char(' ') + controller;
    const QString compiledOk = _(" compiled OK");
    for (int i = 0; i < app->GetPOUCount(); ++i) {
        TPOU *pou = app->GetItem(i);
        LogPouLine(QString());
        LogPouLine(compiling % pou->Name() % QLatin1StringView("..."));
        // Only programs take a data block here. The function and function block tables are given
        // the data address that is left after the programs.
        if (pou->Kind() == kinProgram)
            FResult->Pou(pou).SetDataBlock(PlaceDataBlock(pou));
        FCompiler.FCompileCheckDegree = ccdFull;
        bool compiled = false;
        if (!Guarded([&] { compiled = FCompiler.Compile(pou); }))
            compiled = false;
        if (compiled) {
            LogPouLine(controller % pou->Name() % compiledOk);
            if (pou->Kind() == kinProgram) {
                TPouInstanceInfo *info = FResult->Instances().Add();
                info->CopyDataFromPou(pou, FResult->Pou(pou).DataBlock());
                info->task = FController->Tasks()->GetTask(pou);
            }
        } else {
            result = false;
        }
        FCompiler.GenerateNotUsedVariablesWarning();
    }
    return result;
}

// Does not hand the result to the controller, so the last whole build stays available there; the
// rung check takes its data block from it.
void TBuilder::StartSingleBuild(TController *controller)
{
    FController = controller;
    // Every single compile places its POU as a fresh builder does, whatever
    // this one built before.
    FDataBlockAddress = 0;
    FResult = std::make_shared<TBuildResult>();
    SetCurrentController(controller);
    if (Log()) {
        Log()->Clear();
        Log()->SetLogMode(lmBuild);
    }
    FCompiler.FController = controller;
    FCompiler.SetResult(FResult.get());
}

// The data block is placed for a POU of any kind, starting at address 0, unlike in a whole build.
// Nothing is linked, so the links in the code stay open.
bool TBuilder::Build(TController *controller, TPOU *pou)
{
    StartSingleBuild(controller);
    LogPouLine(_("Compiling") + QLatin1Char(' ') + controller->Name() + QLatin1Char('.') + pou->Name() +
               QStringLiteral("..."));
    bool result = false;
    Guarded([&] {
        // Placing the block lies inside the guard too; if it throws, the POU is not compiled and
        // the result stays false.
        FResult->Pou(pou).SetDataBlock(PlaceDataBlock(pou));
        result = FCompiler.Compile(pou);
    });
    result = WriteOutputs() && result;
    if (Log())
        Log()->ShowQuantities(NameOf(controller));
    return result;
}

// Compiles a single rung against variable addresses from the last whole build instead of placing a
// new data block.
bool TBuilder::Build(TController *controller, TPOU *pou, const TRung *rung)
{
    StartSingleBuild(controller);
    // Rungs are numbered from 1 in the message. It stays 0 when the POU is not a ladder or the
    // rung is not among its rungs.
    int number = 0;
    if (auto *ladder = dynamic_cast<TPOULadder *>(pou))
        for (int i = 0; i < ladder->Rungs.Count(); ++i)
            if (ladder->Rungs.Items(i) == rung)
                number = i + 1;
    const QString where =
        controller->Name() + QLatin1Char('.') + pou->Name() + QStringLiteral(" \\ rung ") + QString::number(number);
    LogPouLine(_("Checking") + QLatin1Char(' ') + where + QStringLiteral("..."));
    // The rung reads the POU's variables where the last whole build put them.
    FResult->Pou(pou).SetDataBlock(LastPlacedDataBlock(controller->LastBuild(), *pou));
    bool result = false;
    Guarded([&] { result = FCompiler.Compile(pou, rung); });
    result = WriteOutputs() && result;
    LogPouLine(where + (result ? QStringLiteral(" - OK") : QStringLiteral(" - has errors")));
    return result;
}

// Writes a 24-byte block: a checksum of 4 bytes, followed by ten 16-bit words with two constants,
// the area's address and the variable counts. A further word means changing the length given to
// the checksum and the reserved size as well.
void TBuilder::BuildUserAreaInfo()
{
    const TMemoryArea &user = FController->GlobalDB()->UserArea;
    // The count is the group's length divided by the length of one variable, so a length of 64
    // with 2 per variable gives 32. A missing group or a variable length of 0 gives 0, which also
    // keeps the division from failing.
    auto count = [&](const char *prefix, bool retentive = false) -> uint32_t {
        const TIECGlobalVariables *group = user.FindGlobalVariables(QLatin1String(prefix));
        if (!group || group->VarLength <= 0)
            return 0;
        return uint32_t((retentive ? group->RetentiveLength : group->Length) / group->VarLength);
    };
    TBinWriter out;
    out.W32(0);
    out.W16(16);
    out.W16(1);
    out.W16(uint32_t(user.Address));
    out.W16(count("%MX"));
    out.W16(count("%MX", true));
    for (const char *prefix : {"%MW", "%MD", "%MT", "%MR", "%MA"})
        out.W16(count(prefix));
    // The checksum covers the 20 bytes after its own word and can be filled in only once they are
    // written.
    out.PutW32(0, BufferCRC32(out.Data().constData() + 4, 20));
    FResult->Outputs().Put(UserAreaInfoFileName(), out.Data());
    FUserAreaInfoSize = UserAreaInfoSize;
    Place(UserAreaInfoSize);
}

// Collects the records of all three areas first, because their number stands in the header ahead
// of them. Returns the size of the whole block, header included, which the caller reserves in the
// image.
int TBuilder::InitializeGlobals()
{
    TGlobalDataBlock *db = FController->GlobalDB();
    std::vector<TIECReference *> records;
    for (const TMemoryArea *area : {&db->UserArea, &db->SystemArea, &db->IOArea})
        for (int g = 0; g < area->Count(); ++g) {
            const TIECGlobalVariables *group = area->GetItem(g);
            const auto selected =
                SelectInitRecords(*group, TRecordScope::Global, group->Prefix == QLatin1String("%SA"));
            records.insert(records.end(), selected.begin(), selected.end());
        }
    TBinWriter out;
    out.W32(0);
    // Holds the place of the length at offset 4, which is known only after the records are
    // written.
    out.W16(0);
    out.W16(1);
    out.W16(uint32_t(records.size()));
    FController->LogInitializationHeading(QLatin1StringView("DataBlock Global"), QString(), qsizetype(records.size()));
    for (TIECReference *v : records)
        WriteInitRecord(out, FController, v, 0, TRecordScope::Global);
    // The length field has 16 bits and counts what follows it. Without any record the block is 10
    // bytes long and the field holds 4.
    if (out.Size() - 6 > 0xFFFF)
        throw K7Exception(_("The global initial values are larger than 65535 bytes."));
    out.PutW16(4, uint32_t(out.Size() - 6));
    FResult->Outputs().Put(FController->GlobalDBInitFileName(), out.Data());
    return out.Size();
}

// Offers the booleans of the user area's groups marked IsFree: single variables, the elements of
// boolean arrays, the boolean members of structures, and those of each structure in an array.
// Variables without a data type are passed over.
void TBuilder::AddDataBlockBool()
{
    TVarsInstanceDesc *list = &FResult->UsedBooleans();
    const TMemoryArea &user = FController->GlobalDB()->UserArea;
    for (int g = 0; g < user.Count(); ++g) {
        const TIECGlobalVariables *group = user.GetItem(g);
        if (!group->IsFree)
            continue;
        for (int i = 0; i < group->Count(); ++i) {
            TIECReference *v = group->GetItem(i);
            if (!v->DataType())
                continue;
            const bool array = v->VarType() == ivtArray;
            if (!v->IsStructure()) {
                if (v->ElementaryDataType() != edtBool)
                    continue;
                if (!array)
                    list->Add(v);
                else
                    for (int e = 0; e < v->Members().Count(); ++e)
                        list->Add(v->GetMember(e));
            } else if (v->DataType()->HasElementaryType(edtBool)) {
                // Looks only at the direct members of a structure. A member that is itself a
                // structure is not searched further.
                auto offerMembers = [&](TIECReference *structure) {
                    for (int m = 0; m < structure->Members().Count(); ++m)
                        if (structure->GetMember(m)->DataType() &&
                            structure->GetMember(m)->ElementaryDataType() == edtBool)
                            list->Add(structure->GetMember(m));
                };
                if (!array)
                    offerMembers(v);
                else
                    for (int e = 0; e < v->Members().Count(); ++e)
                        offerMembers(v->GetMember(e));
            }
        }
    }
}

// Takes single booleans only and, unlike the user area's pass, does not ask whether the group is
// free.
void TBuilder::AddIOBool()
{
    TVarsInstanceDesc *list = &FResult->UsedBooleans();
    const TMemoryArea &io = FController->GlobalDB()->IOArea;
    for (int g = 0; g < io.Count(); ++g)
        for (int i = 0; i < io.GetItem(g)->Count(); ++i) {
            TIECReference *v = io.GetItem(g)->GetItem(i);
            if (v->DataType() && v->VarType() == ivtSingle && v->ElementaryDataType() == edtBool)
                list->Add(v);
        }
}

// Drops entries that have no reference or are not elementary booleans, so that the table's count
// and addresses cover booleans alone.
void TBuilder::AdjustUsedBoolean()
{
    TVarsInstanceDesc *list = &FResult->UsedBooleans();
    for (int i = 0; i < list->Count();) {
        TVarInstanceDesc *desc = list->GetItem(i);
        if (!desc->Reference || desc->Reference->ElementaryDataType() != edtBool) {
            list->Delete(desc);
            // Starts again from the front after a removal, so the scan does not depend on how
            // Delete arranges the remaining entries.
            i = 0;
        } else {
            ++i;
        }
    }
}

// Places the table, then fixes where the stored files begin: on a 4096-byte boundary behind the
// panel's binary, or behind the table itself when there is no panel or it is empty.
void TBuilder::BuildFileSystemTable()
{
    const uint32_t tableAddress = FCursor;
    Place(FileSystemTableArea);
    // Must be set before PanelAddress is called below, since that is computed from it.
    FLastResourceAddress = FCursor;
    FMainFAT.FFileSystemTableAddress = tableAddress;
    // The stored files follow the operator panel's binary when there is one.
    const QByteArray *panel = FResult->Outputs().Find(HMIFileName());
    FMainFAT.FFileSystemAddress = panel && !panel->isEmpty() ? AlignTo4096(PanelAddress() + uint32_t(panel->size()))
                                                             : AlignTo4096(tableAddress + FileSystemTableArea);
    FFileSystemBuilder.Build(*FController, FMainFAT.FFileSystemAddress, FResult->Outputs());
    FResult->Outputs().Put(FileSystemTableFileName(), FFileSystemBuilder.TableBytes());
    FFileSystemTableSize = FFileSystemBuilder.TableSize();
}

// The items are built, and so checked, even when no export is chosen; the lines are kept as an
// output only if they go to the device or to a file.
bool TBuilder::BuildOPCTags()
{
    QStringList lines;
    const TOPC &opc = *FController->OPC();
    if (!opc.Build(*FController, lines))
        return false;
    if (opc.ExportToDevice() || opc.ExportToFile())
        FResult->Outputs().PutLines(FController->OPCFileName(), lines);
    return true;
}

// Both verdicts count: the builder must not throw and must report success itself. Guarded stands
// first, so that built is read after the step has set it.
bool TBuilder::BuildPanel()
{
    bool built = false;
    return Guarded([&] { built = THMIBuilder(*FResult).Build(FController); }) && built;
}

QString TBuilder::HMIFileName() const
{
    return THMIBuilder::FileNameOf(*FController);
}

// Valid only once BuildFileSystemTable has set FLastResourceAddress. An end at 0x23450 gives
// 0x30000, and an end exactly on 0x30000 gives 0x40000, so the panel never starts at the end
// address itself.
uint32_t TBuilder::PanelAddress() const
{
    constexpr uint32_t boundary = 0x10000;
    return (FLastResourceAddress / boundary + 1) * boundary;
}

// Port 0 of the CPU becomes master A and port 1 master B. Each is first marked absent and gets an
// address only if the CPU has that port and its file is among the outputs, so one may be placed
// without the other.
void TBuilder::PlaceMasters()
{
    const TConfigurableDevice *cpu = FAccessPathBuilder.FindFirst(DC_CPU);
    uint32_t *addresses[2] = {&FMainFAT.FMasterAAdress, &FMainFAT.FMasterBAdress};
    for (int master = 0; master < 2; ++master) {
        FMasterFiles[master].clear();
        *addresses[master] = AbsentAddress;
        const QByteArray *file =
            cpu && cpu->Count() > master ? FResult->Outputs().Find(cpu->GetBinFile(master)) : nullptr;
        if (!file)
            continue;
        FMasterFiles[master] = cpu->GetBinFile(master);
        *addresses[master] = Place(uint32_t(file->size()));
    }
}

// 0 means no watchdog: there is no CPU device, or wdtEnable is something other than exactly
// "true". Otherwise it is the configured time, with 500 as the fallback.
int TBuilder::GetWatchdogTime() const
{
    const TDevice *cpu = CpuDevice(FController);
    if (!cpu)
        return 0;
    if (cpu->GetProperty(QStringLiteral("wdtEnable"), QStringLiteral("true")) != QLatin1String("true"))
        return 0;
    return cpu->GetPropertyInteger(QStringLiteral("wdtTime"), 500);
}

// Here only the exact text "false" turns the warning off. Any other value, or a missing CPU
// device, leaves it on, the opposite leaning to the watchdog's switch.
int TBuilder::GetWarnDiffHardware() const
{
    const TDevice *cpu = CpuDevice(FController);
    if (!cpu)
        return 1;
    return cpu->GetProperty(QStringLiteral("wdifhard"), QStringLiteral("true")) == QLatin1String("false") ? 0 : 1;
}

// Fills in the fields that no placing step has set; the other addresses are already there from
// RunBuild. Needs the final FLastResourceAddress for the panel.
void TBuilder::MakeMainFAT()
{
    FMainFAT.FUserAreaInfoAddress = MainTableArea;
    FMainFAT.FProjectCommentsAddress = AbsentAddress;
    FMainFAT.FPOUCommentsAddress = AbsentAddress;
    FMainFAT.FLineCommentsAddress = AbsentAddress;
    FMainFAT.FWatchDogTimer = uint32_t(GetWatchdogTime());
    FMainFAT.FWarnDiffHardware = uint32_t(GetWarnDiffHardware());
    FMainFAT.FHMIAddress = FResult->Outputs().Find(HMIFileName()) ? PanelAddress() : AbsentAddress;
    // The position in this array picks the FFBCounters slot, so group 22 fills slot 0 and group 21
    // slot 3; the order matters as much as the values.
    const int groups[4] = {22, 0, 1, 21};
    for (int i = 0; i < 4; ++i)
        FMainFAT.FFBCounters[i] = uint32_t(FResult->FBCounter(groups[i]));
}

// Two fields of 32 characters, the name and then the controller's Guid, each cut or padded with
// spaces. Windows-1252 uses one byte per character, so the second field starts at byte 32. Without
// a project the name is all spaces.
QByteArray TBuilder::ProjectNameBlock() const
{
    const TProject *project = FController->Project();
    const QString name = project ? project->Name : QString();
    auto field = [](const QString &text) { return text.left(32).leftJustified(32, QLatin1Char(' ')); };
    return ToCp1252(field(name) + field(FController->Guid)).left(int(ProjectNameSize));
}

// Layout: the word 1, the number of entries, then one 16-bit address for each. RunBuild reserves
// the space from the same count, so the list must not change after that.
QByteArray TBuilder::UsedBooleanTable() const
{
    TBinWriter out;
    const TVarsInstanceDesc *list = &FResult->UsedBooleans();
    out.W16(1);
    out.W16(uint32_t(list->Count()));
    for (int i = 0; i < list->Count(); ++i)
        out.W16(list->GetItem(i)->Address);
    return out.Data();
}

// Gives the POU the header address of the instance before linking it, since LinkEditPou reads
// addresses from the same per-POU result.
bool TBuilder::LinkEditFunctions()
{
    bool result = true;
    for (int i = 0; i < FFunctionsFAT.Count(); ++i) {
        const TInstanceFat *instance = FFunctionsFAT.Item(i);
        FResult->Pou(instance->FPou).PlaceAt(instance->FFatHeaderAddress);
        // The call stands before the && so that the remaining functions are still linked, and
        // their errors logged, after one has failed.
        result = LinkEditPou(instance->FBinCodeFileName, instance->FPou, instance->FTask) && result;
    }
    return result;
}

bool TBuilder::LinkEditFunctionBlocks()
{
    bool result = true;
    for (int i = 0; i < FFbsFat.Count(); ++i) {
        const TInstanceFat *instance = FFbsFat.Item(i);
        FResult->Pou(instance->FPou).PlaceAt(instance->FFatHeaderAddress);
        // Tells LinkEditPou which instance it is working on. As no task is passed, it uses this to
        // look for the one of the declaring program.
        FCurrentFBFat = instance;
        result = LinkEditPou(instance->FBinCodeFileName, instance->FPou, nullptr) && result;
    }
    // Cleared so that the program pass does not see the last instance.
    FCurrentFBFat = nullptr;
    return result;
}

// Walks the POUs in order to the first program or function block that declares the instance's
// Guid. A program gives its task. A function block gives null, because the instance is then nested
// and no program declares it directly. POUs of other kinds are passed over.
TTask *TBuilder::FindTaskAssociation(const TInstanceFat &fbFat) const
{
    const TApp *app = FController->App();
    for (int i = 0; i < app->GetPOUCount(); ++i) {
        const TPOU *pou = app->GetItem(i);
        if (!pou->FBInstances() || !pou->FBInstances()->Find(fbFat.FGuid))
            continue;
        if (pou->Kind() == kinProgram)
            return FController->Tasks() ? FController->Tasks()->GetTask(pou) : nullptr;
        if (pou->Kind() == kinFunctionBlock)
            return nullptr;
    }
    return nullptr;
}

// Programs need no PlaceAt here, and each entry of the table already carries its task.
bool TBuilder::LinkEditPrograms()
{
    bool result = true;
    for (const TPouFAT *entry : FPousFAT.Entries())
        result = LinkEditPou(entry->POU->BinCodeFileName(), entry->POU, entry->Task) && result;
    return result;
}

// Patches a copy of the code and puts it back only when every link is resolved, so a failure
// leaves the stored code as the compiler made it. The first link that cannot be resolved ends the
// work on this POU.
bool TBuilder::LinkEditPou(const QString &codeFileName, TPOU *pou, TTask *task)
{
    if (Log())
        Log()->Add(NameOf(FController), QStringLiteral("Linker"),
                   _("Linking") % QLatin1Char(' ') % FController->Name() % QLatin1Char('.') % pou->Name() %
                       QLatin1StringView("..."));
    TBuildOutputs &outputs = FResult->Outputs();
    if (!outputs.Find(codeFileName)) {
        if (Log())
            Log()->Add(NameOf(FController), QStringLiteral("Link"), Format(_("%s not found"), {Native(codeFileName)}));
        return false;
    }
    // The task matters for function links, which are looked up by task and name.
    if (!task && pou->Kind() == kinFunctionBlock && FCurrentFBFat)
        task = FindTaskAssociation(*FCurrentFBFat);
    QByteArray code = *outputs.Find(codeFileName);
    const TLinkList &links = FResult->Pou(pou).Links();
    for (const TLinkEntry &link : links) {
        int width = 0;
        uint32_t value = 0;
        if (!ResolveLink(link, links, pou, task, width, value))
            return false;
        // A patch must lie inside the code file.
        if (width > 0 && (link.Address < 0 || link.Address + width > code.size()))
            throw K7Exception(Format(_("%s: link offset outside the code"), {Native(codeFileName)}));
        // Written with the low byte first: the value 0x1234 with width 2 becomes 0x34, 0x12.
        for (int i = 0; i < width; ++i)
            code[link.Address + i] = char((value >> (8 * i)) & 0xFF);
    }
    outputs.Put(codeFileName, code);
    return true;
}

// Turns one link into a number and the count of bytes it fills. Jumps and calls take a full 4-byte
// address, functions and function blocks a 2-byte table index, and labels nothing.
bool TBuilder::ResolveLink(const TLinkEntry &link, const TLinkList &links, TPOU *pou, TTask *task, int &width,
                           uint32_t &value)
{
    auto linkError = [&](const QString &text) {
        if (Log())
            Log()->Add(NameOf(FController), text, 0, nullptr, esError);
        return false;
    };
    width = 4;
    switch (link.Kind) {
    case TLinkEntry::lkLabel:
        // A label only marks a position that jumps look up, so there is nothing to patch.
        width = 0;
        return true;
    // The label is searched among the links of the same POU, so a jump cannot leave it. Its offset
    // is added to the POU's code address: code at 0x2000 and a label at 0x40 give 0x2040.
    case TLinkEntry::lkJump: {
        const auto label = std::find_if(links.begin(), links.end(), [&link](const TLinkEntry &l) {
            return l.Kind == TLinkEntry::lkLabel && l.Name == link.Name;
        });
        if (label == links.end())
            return linkError(Format(_("JUMP to %s : label not found"), {link.Name}));
        value = FResult->Pou(pou).CodeAddress() + uint32_t(label->Address);
        return true;
    }
    case TLinkEntry::lkCall: {
        TPOU *called = FController->App()->Find(link.Name);
        if (!called)
            return linkError(Format(_("CALL to %s : Program not found"), {link.Name}));
        // A call aims at the header of the called POU, whereas a jump aims into the code.
        value = FResult->Pou(called).HeaderAddress();
        return true;
    }
    case TLinkEntry::lkFunction: {
        // The same function can have an instance for each task, so the name alone does not decide
        // which index is used.
        const TInstanceFat *instance = FFunctionsFAT.FindFunctionTask(task, link.Name);
        if (!instance)
            return linkError(Format(_("Function %s : not found correct instance"), {link.Name}));
        width = 2;
        value = uint32_t(instance->FFatIndex);
        return true;
    }
    case TLinkEntry::lkFunctionBlock: {
        const TIECFunctionBlockInstance *instance =
            pou->FBInstances() ? pou->FBInstances()->Find(link.Name, link.InstanceName) : nullptr;
        // An instance that is not found is no error here: with width 0 the bytes in the code stay
        // as they are and linking goes on.
        width = instance ? 2 : 0;
        value = instance ? uint32_t(FResult->FatIndex(instance)) : 0;
        return true;
    }
    }
    return true;
}
