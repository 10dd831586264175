/*
 * Builds the memory areas from a family's spec, moves the project's share of them to and from an
 * archive, and runs passes over their variables. InitializeDB lays the groups out one behind
 * another, with AreaOffset as the shared cursor. SetFromXmlStream fills areas from archive entries
 * and places the Modbus registers last, because that step works on the loaded groups. Unsaved
 * changes in an area reach the host through the callbacks the constructor installs, separately
 * from the block's own FModified flag.
 */
#include "model/globals/GlobalDataBlock.h"

#include "model/archive/Archive.h"
#include "model/archive/SaveState.h"
#include "model/globals/DataBlockModbus.h"
#include "model/globals/FamilySpec.h"
#include "model/globals/GlobalDataBlockHost.h"
#include "model/globals/MemoryAreaRecords.h"
#include "model/iec/IECDataTypes.h"
#include "model/library/DocumentHelpers.h"
#include "model/library/SystemLibraries.h"

namespace {

using L = QLatin1StringView;

// Adds one group at areaOffset and moves the offset past it. From 1000, sets of length 256 and 512
// start at 1000 and 1256 and leave the offset at 1768.
void AddSet(TMemoryArea &area, const TSetSpec &spec, int &areaOffset)
{
    const TXmlRecord &set = spec.Fields;
    const int length = ChildElementInt(set, L("length"), 256);
    TIECGlobalVariables *group =
        area.AddVariables(length, uint32_t(areaOffset), 1, 0, ChildElementValue(set, L("prefix"), QStringLiteral("%")),
                          ChildElementBool(set, L("is_free"), false), ChildElementInt(set, L("dataTypeLength"), 1));
    // The default lengths keep the spec's figures next to the working lengths, which start out
    // equal.
    group->DefaultLength = length;
    group->MaxLength = ChildElementInt(set, L("max_length"), -1);
    group->RetentiveLength = ChildElementInt(set, L("retentive_length"), 0);
    group->RetentiveDefaultLength = group->RetentiveLength;
    group->ModbusAddress = ChildElementInt(set, L("modbusAddress"), 0);
    group->MaxModbusAddress = ChildElementInt(set, L("max_modbusAdd"), -1);
    group->Name = ChildElementValue(set, L("name"));
    // A type name the registry does not know is skipped, so a group may accept fewer types than
    // its set lists.
    for (const QString &type : spec.DataTypes)
        if (TIECDataType *found = IECDataTypes().Find(type))
            group->AddDataType(found);
    // The assignments above only set the group up from the spec, so they must not leave it marked
    // as changed.
    group->ClearModified();
    areaOffset += length;
}

// Sets up the area the spec names with its sets, one after another from its
// address.
void AddArea(TGlobalDataBlock &block, const TAreaSpec &spec)
{
    const TXmlRecord &fields = spec.Fields;
    const QString type = ChildElementValue(fields, L("type"));
    // Only these three types are laid out from the spec. An area of another type is ignored along
    // with its sets.
    TMemoryArea *area = type == QLatin1String("remoteIO") ? &block.RemoteIOArea
                        : type == QLatin1String("system") ? &block.SystemArea
                        : type == QLatin1String("user")   ? &block.UserArea
                                                          : nullptr;
    if (!area)
        return;
    // The offset restarts for each area and follows the address only when the spec gives one.
    // Without that field the area keeps its Address, while its sets are laid out from 0.
    block.AreaOffset = 0;
    area->Address = ChildElementInt(fields, L("address"), area->Address);
    if (fields.Has(L("address")))
        block.AreaOffset = area->Address;
    area->MaxLength = ChildElementInt(fields, L("max_length"), area->MaxLength);
    for (const TSetSpec &set : spec.Sets)
        AddSet(*area, set, block.AreaOffset);
}

} // namespace

// A null variable, one without a group and one its group does not hold all give an empty name,
// just as the last one does.
QString TGlobalDataBlock::NextInGroup(const TIECGlobalVariable *variable)
{
    const TIECGlobalVariables *group = variable ? variable->GlobalVariables() : nullptr;
    if (!group)
        return QString();
    const int index = group->TIECReferences::Find(variable);
    return index >= 0 && index + 1 < group->Count() ? group->GetItem(index + 1)->IECName : QString();
}

TGlobalDataBlock::TGlobalDataBlock(IGlobalDataBlockHost *host) : FHost(host)
{
    // The callbacks capture this block's address, which stays valid because the class cannot be
    // copied. The host is tested on each call, so a block without one just drops the notice.
    for (TMemoryArea *area : {&SystemArea, &UserArea, &IOArea, &RemoteIOArea, &IOTempArea})
        area->OnUnsaved = [this] {
            if (FHost)
                FHost->SetUnsaved();
        };
}

int TGlobalDataBlock::Changes() const
{
    return SystemArea.Changes() + UserArea.Changes() + IOArea.Changes() + RemoteIOArea.Changes() + IOTempArea.Changes();
}

// Setting tells the host each time, even when the flag was already set. Clearing touches this flag
// alone and leaves the areas' own state as it is.
void TGlobalDataBlock::SetModified(bool modified)
{
    FModified = modified;
    if (modified && FHost)
        FHost->SetUnsaved();
}

void TGlobalDataBlock::InitializeDB(const QString &family, const QString &libraryFolder)
{
    const QString folder =
        (libraryFolder.isEmpty() ? SystemLibraryFolder() : libraryFolder) + QStringLiteral("/families/") + family;
    const auto spec = ReadFamilySpec(folder + QStringLiteral("/spec"));
    // Without a spec document the areas stay as constructed and no descriptions are loaded. One
    // that does not parse raises an exception before any area is touched.
    if (!spec)
        return;
    for (const TAreaSpec &area : spec->Areas)
        AddArea(*this, area);
    SystemArea.LoadDescriptions(folder + QStringLiteral("/db_global_system_area"));
}

namespace {

// The memory-area entries a project holds for the controller: I/O, Remote
// I/O, User.
QStringList AreaEntries(const QString &prefix)
{
    // The order is fixed: SetFromXmlStream picks the entries by index. ReadAhead uses the same
    // list, so the names preloaded are exactly those asked for later.
    const QString entry = prefix + QStringLiteral(".global_db.memory_area_");
    return {entry + QStringLiteral("io.xml"), entry + QStringLiteral("remoteio.xml"),
            entry + QStringLiteral("user.xml")};
}

} // namespace

void TGlobalDataBlock::SetFromXmlStream(const QString & /*folder*/, TArchive &archive, const QString &prefix)
{
    const QStringList entries = AreaEntries(prefix);
    const QString messagePrefix = prefix + QStringLiteral(".global_db");
    // The I/O entry is loaded into IOTempArea, not IOArea, which this method leaves untouched;
    // GetAsXmlStream stores from IOArea.
    IOTempArea.SetFromXmlStream(entries[0], true, false, true, archive, messagePrefix);
    RemoteIOArea.SetFromXmlStream(entries[1], false, true, true, archive, messagePrefix);
    UserArea.SetFromXmlStream(entries[2], true, true, false, archive, messagePrefix);
    AdjustDataBlockModbus();
}

std::unique_ptr<TMemoryAreasAhead> TGlobalDataBlock::ReadAhead(TArchive &archive, const QString &prefix)
{
    return std::make_unique<TMemoryAreasAhead>(archive.Preload(AreaEntries(prefix)));
}

void TGlobalDataBlock::GetAsXmlStream(const QString &folder, TArchive &archive, const QString &prefix,
                                      const TSaveState &context)
{
    // The prefix must already end in ".global_db" for these names to match the entries read, since
    // the reading side appends that part itself. The System and I/O Temp areas are not stored.
    const struct {
        TMemoryArea *area;
        const char *suffix;
    } stored[] = {{&IOArea, ".memory_area_io.xml"},
                  {&RemoteIOArea, ".memory_area_remoteio.xml"},
                  {&UserArea, ".memory_area_user.xml"}};
    for (const auto &entry : stored)
        if (context.Needed(entry.area->Modified()))
            entry.area->GetAsXmlStream(folder, prefix + QLatin1String(entry.suffix), archive, prefix);
    // Cleared even when the context wanted no area written.
    FModified = false;
}

// Run again after a change to the I/O addresses or sizes in a free group, because the positions
// derive from them. Groups that are not free are passed over.
void TGlobalDataBlock::AdjustDataBlockModbus()
{
    for (int i = 0; i < UserArea.Count(); ++i)
        if (UserArea.GetItem(i)->IsFree)
            RefreshModbusAddress(*UserArea.GetItem(i));
}

void TGlobalDataBlock::filterVariables(const QString &filter, QList<TIECReference *> &ioList,
                                       QList<TIECReference *> &systemList, QList<TIECReference *> &userList) const
{
    // Remote I/O and I/O Temp are not searched. The lists are handed on without being cleared, so
    // a caller wanting fresh results must pass empty ones.
    const struct {
        const TMemoryArea *area;
        QList<TIECReference *> *list;
    } searched[] = {{&IOArea, &ioList}, {&SystemArea, &systemList}, {&UserArea, &userList}};
    for (const auto &entry : searched)
        for (int i = 0; i < entry.area->Count(); ++i)
            entry.area->GetItem(i)->FilterVariables(filter, *entry.list);
}

// Puts the IEC base prefix before initial values of bit-string variables in the User area, reading
// the existing digits as hexadecimal: "1F" becomes "16#1F", and "10" becomes "16#10", not "16#A".
void TGlobalDataBlock::AdjustHexaConstantFormat()
{
    for (int g = 0; g < UserArea.Count(); ++g) {
        TIECGlobalVariables &group = *UserArea.GetItem(g);
        auto bitString = [](TElementaryDataType type) {
            return type == edtWord || type == edtDWord || type == edtByte;
        };
        // One byte, word or double word type among those the group accepts is enough; other groups
        // are skipped without looking at their variables.
        const bool accepts = std::any_of(group.DataTypes.begin(), group.DataTypes.end(), [&](const TIECDataType *t) {
            return t && bitString(t->ElementaryDataType());
        });
        if (!accepts)
            continue;
        for (int i = 0; i < group.Count(); ++i) {
            TIECGlobalVariable &variable = *group.GetItem(i);
            bool ok = false;
            // A value that already has "16#" does not parse as a number, so a second run adds no
            // second prefix. Zero and empty values also stay as they are.
            if (bitString(variable.ElementaryDataType()) && variable.InitialValue().toLongLong(&ok, 16) > 0 && ok) {
                variable.SetInitialValue(QStringLiteral("16#") + variable.InitialValue());
                group.SetModified();
            }
        }
    }
}
