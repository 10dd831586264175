// The controller's family: its properties, spec and firmware documents,
// libraries, interrupt inputs and build output names.
#include "hardware/catalog/ControllerFamily.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "model/globals/FamilySpec.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariables.h"
#include "model/iec/IECDataType.h"
#include "model/iec/IECReference.h"
#include "model/iec/Literals.h"
#include "model/library/LibFormat.h"
#include "model/library/Libraries.h"
#include "model/library/LibraryReader.h"
#include "model/library/SystemLibraries.h"
#include "model/recipes/Recipes.h"
#include "model/task/Task.h"
#include "model/task/Tasks.h"
#include "model/xml/XmlRecord.h"
#include "model/xml/XmlStreamParser.h"
#include "project/controller/Controller.h"

#include <QStringBuilder>

namespace {

using L = QLatin1StringView;

// The firmware document's texts from its first `version` on, whatever the
// names of the elements that follow it.
struct TFirmwareList {
    QStringList Versions;
};

TFirmwareList ReadFirmwareList(TXmlStreamParser &parser)
{
    TFirmwareList firmware;
    bool listed = false;
    const int depth = parser.Depth();
    // The flag stays set once a version has been met. Children named date, version and note give
    // two entries, the texts of version and note; date comes too early to count.
    while (parser.NextChild(depth)) {
        listed = listed || parser.IsNamed(L("version"));
        if (listed)
            firmware.Versions << parser.Text();
    }
    return firmware;
}

// The path of a family document (spec, firmware), without extension; empty
// when the family has no folder.
QString FamilyDocument(const QString &libraryFolder, const QString &family, const QString &name)
{
    // An empty libraryFolder stands for the system library folder. The search goes down one level
    // at a time, first to the families folder, then to the family's own.
    const QString folder =
        TLibFormat::FindEntry(TLibFormat::FindEntry(libraryFolder.isEmpty() ? SystemLibraryFolder() : libraryFolder,
                                                    QStringLiteral("families")),
                              family);
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

// Overwrites value only when the entry exists and is a whole number that fits an int, so the
// caller's present value serves as the default. The text 12 with blanks around it sets 12, while
// 12a changes nothing.
void ReadInteger(const TXmlRecord &record, QLatin1StringView name, int &value)
{
    bool ok = false;
    const int read = record.Text(name).trimmed().toInt(&ok);
    if (record.Has(name) && ok)
        value = read;
}

} // namespace

void TController::SetFamily(const TControllerFamily *family)
{
    FFamily = family;
    // Without a family the two addresses go back to 0 and 512, the same figures used as property
    // defaults below, while BuildConfig keeps its last value.
    if (!family) {
        MemoryInitialInputDevicesAddress = 0;
        MemoryInitialOutputDevicesAddress = 512;
        return;
    }
    // The defaults stand in for properties the family does not give; text that is present but is
    // no number becomes 0 through toInt.
    BuildConfig = family->GetProperty(QStringLiteral("build_config"), QStringLiteral("1")).toInt();
    MemoryInitialInputDevicesAddress =
        family->GetProperty(QStringLiteral("inputs_initial_address"), QStringLiteral("0")).toInt();
    MemoryInitialOutputDevicesAddress =
        family->GetProperty(QStringLiteral("outputs_initial_address"), QStringLiteral("512")).toInt();
}

QString TController::FamilyName() const
{
    return FFamily ? FFamily->Name : QString();
}

// Without a family each key reads as the caller's default, so the methods below that pass 1 for
// build_config then work as for configuration 1.
QString TController::GetFamilyProperty(const QString &key, const QString &byDefault) const
{
    return FFamily ? FFamily->GetProperty(key, byDefault) : byDefault;
}

// Works from the current family, so SetFamily has to come first. The firmware list is emptied at
// the start, so that without a family or a readable document none of the former family's versions
// remain. The recipe limits behave differently: they keep their values unless the spec gives new
// ones.
void TController::InitializeProperties(const QString &libraryFolder)
{
    Firmwares.clear();
    if (!FFamily)
        return;
    const QString spec = FamilyDocument(libraryFolder, FFamily->Name, QStringLiteral("spec"));
    if (const auto read = spec.isEmpty() ? nullptr : ReadFamilySpec(spec); read && read->HasRecipes) {
        ReadInteger(read->Recipes, L("maxFrames"), FRecipes->MaxFrames);
        ReadInteger(read->Recipes, L("maxRecipes"), FRecipes->MaxFirmwareRecipes);
    }
    const QString firmware = FamilyDocument(libraryFolder, FFamily->Name, QStringLiteral("firmware"));
    if (const auto read = firmware.isEmpty() ? nullptr : TLibraryReader::ReadDocument(firmware, ReadFirmwareList))
        Firmwares = read->Versions;
}

// An index outside the list gives nullptr, so callers need not check the range but must check the
// result.
TLibrary *TController::GetLibrary(int index) const
{
    return index >= 0 && index < LibraryCount() ? FLibraries[size_t(index)] : nullptr;
}

// The match is exact and case-sensitive, and the first library of that name wins.
TLibrary *TController::GetLibrary(const QString &name) const
{
    for (TLibrary *library : FLibraries)
        if (library->Name == name)
            return library;
    return nullptr;
}

// Rebuilds the list from nothing, so a null argument leaves the controller without libraries.
// Libraries that are not mandatory are passed over, even if they were in the list before.
void TController::RefreshLibrariesFromGlobal(const TLibraries *loaded)
{
    ClearLibraries();
    if (!loaded)
        return;
    // Several families' libraries may be loaded at once: a controller uses
    // the shared ones and its own family's.
    for (int i = 0; i < loaded->Count(); ++i) {
        TLibrary *library = loaded->Items(i);
        if (library->IsMandatory && (library->Shared || library->FamilyName == FamilyName()))
            AddLibrary(library);
    }
}

// Appends to the list without clearing it. Configuration 1 has one fixed input, configuration 2
// takes its inputs from the settings of the CPU and combo devices, and other values add nothing.
void TController::GetInterruptInputs(QStringList &list) const
{
    const QString config = GetFamilyProperty(QStringLiteral("build_config"), QStringLiteral("1"));
    if (config == QLatin1String("1")) {
        list << QStringLiteral("%I0.2");
        return;
    }
    if (config != QLatin1String("2"))
        return;
    for (int i = 0; i < FDevices->Count(); ++i) {
        const TDevice *device = FDevices->GetItem(i);
        const int deviceClass = device->DeviceClass();
        if (deviceClass != DC_CPU && deviceClass != DC_COMBO)
            continue;
        for (const auto &group : device->Profile->IOs) {
            if (group->Direction != iodInput || group->IOClass != 1)
                continue;
            // Inputs are numbered from 1 within a group, in the property key as well as in the
            // address. With slot position 0 and i3.config set to interruption, the entry is %I0.3.
            for (int j = 1; j <= group->Quantity; ++j)
                if (device->GetProperty(QStringLiteral("i%1.config").arg(j), QStringLiteral("normal")) ==
                    QLatin1String("interruption"))
                    list << QStringLiteral("%I") + device->GetSlotPosition() + QLatin1Char('.') + QString::number(j);
        }
    }
}

// An input is taken when another preemptive, event-triggered task names it, in upper or lower
// case. The given task is left out of the test, so the input it uses now stays on offer; with a
// null task, all tasks count.
void TController::GetFreeInterruptInputs(const TTask *task, QStringList &list) const
{
    QStringList inputs;
    GetInterruptInputs(inputs);
    for (const QString &input : std::as_const(inputs)) {
        bool used = false;
        for (int i = 0; i < FTasks->Count() && !used; ++i) {
            const TTask *other = FTasks->GetItem(i);
            used = other != task && other->TaskType == ttPreemptive && other->TriggerType == TriggerEvent &&
                   other->TriggerValue().toUpper() == input.toUpper();
        }
        if (!used)
            list << input;
    }
}

// For a task that is not preemptive, any global variable of type BOOL will do. A preemptive one
// needs an interrupt input of the build configuration, compared without regard to case. Whether
// another task already uses that input is not tested here; GetFreeInterruptInputs covers that.
bool TController::ValidInterruptionInput(const QString &variableName, bool preemptive) const
{
    if (!preemptive) {
        const TIECReference *variable = FGlobalDB->FindVariable(variableName);
        return variable && variable->DataType() && variable->DataType()->ElementaryDataType() == edtBool;
    }
    const QString config = GetFamilyProperty(QStringLiteral("build_config"), QStringLiteral("1"));
    if (config == QLatin1String("1"))
        return variableName.toLower() == QLatin1String("%i0.2");
    if (config != QLatin1String("2"))
        return false;
    QStringList inputs;
    GetInterruptInputs(inputs);
    for (const QString &input : std::as_const(inputs))
        if (input.toLower() == variableName.toLower())
            return true;
    return false;
}

// A result of 0 means that there is no panel device or that it has no profile; a profile without a
// columns property counts as 20.
int TController::GetHMIColumns() const
{
    const TDevice *panel = FDevices->GetFirst(DC_HMI);
    if (!panel || !panel->Profile)
        return 0;
    // A catalog value that is no number is the catalog's fault: it is
    // reported, not read as a panel without columns.
    return int(StrToInt64(panel->Profile->GetProperty(QStringLiteral("columns"), QStringLiteral("20")).trimmed()));
}

uint32_t TController::GetDataBlockAddress() const
{
    // POU data blocks begin past the end of the user area's last group, so
    // that no local variable shares its bytes with a global.
    const TMemoryArea &user = FGlobalDB->UserArea;
    uint32_t address = uint32_t(user.Address);
    if (user.Count() > 0) {
        // Only the last group is looked at, which relies on the groups lying in address order. An
        // empty area counts from its own start address.
        const TIECGlobalVariables *last = user.GetItem(user.Count() - 1);
        address = last->InitialAddress + uint32_t(last->Length);
    }
    // Leaves a gap of 256, then rounds up to a multiple of 4. A last group at 1000 with length 10
    // ends at 1010, which gives 1266 and then 1268; a sum of 1256 would stay as it is.
    address += 256;
    return (address + 3) / 4 * 4;
}

// Build output names.

QString TController::BinFileName(QStringView suffix, QStringView name, QLatin1StringView extension) const
{
    // The parts are joined as they stand, so suffix and extension must bring their own dots:
    // folder /p, FName Main, suffix ".", name Pump and extension .x give /p/bin/Main.Pump.x.
    // Without a project folder the path is relative and starts at bin/.
    const QString folder = ProjectFolder();
    const QLatin1StringView bin("bin/");
    // In one piece, sized first: a build names thousands of files.
    if (folder.isEmpty())
        return bin % FName % suffix % name % extension;
    return folder % QLatin1Char('/') % bin % FName % suffix % name % extension;
}

QString TController::GetBaseCompiledFileName() const
{
    return BinFileName(u".");
}

QString TController::CompiledFileName(QStringView pou, QLatin1StringView extension) const
{
    return BinFileName(u".", pou, extension);
}

QString TController::GetBinRecipesFileName() const
{
    return BinFileName(QStringLiteral(".recipes.bin"));
}

QString TController::BuildConfig2SlavesFileName() const
{
    return BinFileName(QStringLiteral(".slaves2.bin"));
}

QString TController::GlobalDBInitFileName() const
{
    return BinFileName(QStringLiteral(".dbInit.bin"));
}

QString TController::GetInitLogFileName() const
{
    return BinFileName(QStringLiteral(".init.txt"));
}

QString TController::OPCFileName() const
{
    return BinFileName(QStringLiteral(".tagsOPC.xml"));
}

QString TController::MotorolaFileName() const
{
    return BinFileName(QStringLiteral(".motorola.bin"));
}

QString TController::CpuIOFileName() const
{
    return BinFileName(QStringLiteral(".cpuio.bin"));
}

QString TController::FSTableFileName() const
{
    return BinFileName(QStringLiteral(".fst.bin"));
}

// A bare file name, unlike the names above: it has neither the project folder nor bin/, so the
// caller has to supply the place.
QString TController::ScreensSerializedFileName() const
{
    return FName + QStringLiteral(".hmi_screens.xml");
}
