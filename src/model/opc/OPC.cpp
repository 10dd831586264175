/*
 * Holds a controller's OPC groups and items, converts them to and from an XML document and derives
 * the tag file's lines from them. Reading takes two stages: the parser collects field texts into
 * plain records, then these are converted inside a scratch configuration whose contents move into
 * the live one only after every value was accepted. Writing uses the same element names, so both
 * sides must change together. Renaming a variable reaches grouped and top-level items alike,
 * whereas Build walks the groups only.
 */
#include "model/opc/OPC.h"

#include "model/archive/DamagedEntries.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReference.h"
#include "model/log/LogManager.h"
#include "model/opc/OPCTagLine.h"
#include "model/opc/OwnedList.h"
#include "model/pou/ControllerHost.h"
#include "model/services/ProjectTree.h"
#include "model/xml/XmlRecord.h"
#include "model/xml/XmlValues.h"
#include "model/xml/XmlWriter.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace {

const QString NewGroupName = QStringLiteral("Group");

QString CorruptedText(const QString &prefix)
{
    return Format(_("%s OPC data corrupted."), {prefix});
}

[[noreturn]] void ThrowCorrupted(const QString &prefix, const QString &detail)
{
    // For prefix "PLC1" and the text abc the exception reads `PLC1 OPC data corrupted.`, then
    // `"abc"` on a second line.
    throw K7Exception(CorruptedText(prefix) + QStringLiteral("\r\n") + detail);
}

// A value that does not read spoils the whole configuration.
XmlValues::TBadValue Refuse(const QString &prefix)
{
    // The prefix is captured by value because the returned handler may be called after the
    // argument is gone.
    return [prefix](const QString &, const QString &text) {
        ThrowCorrupted(prefix, Format(QStringLiteral("\"%s\""), {text}));
    };
}

// These names must match the ones GetAsXmlStream writes. `groups` and `items` are left out because
// they hold nested lists, which ReadWithItems and its callback read.
constexpr QLatin1StringView OpcFields[] = {QLatin1StringView("exportToFile"), QLatin1StringView("exportToDevice")};
constexpr QLatin1StringView OpcGroupFields[] = {QLatin1StringView("name"), QLatin1StringView("rate")};
constexpr QLatin1StringView ItemFields[] = {QLatin1StringView("variable")};

// A list of items, groups or items read: their fields.
using TOpcItems = std::vector<TXmlRecord>;

struct TOpcGroupRecord {
    TXmlRecord Fields;
    TOpcItems Items;
};

// Holds the document as text, before any value is converted, so parsing is finished before a
// number or Boolean can be refused.
struct TOpcRecord {
    TXmlRecord Fields;
    std::vector<TOpcGroupRecord> Groups;
    TOpcItems Items;
};

// Calls `visit` for every child of the element the parser entered from the
// first one of that name on, whatever the names of those that follow it.
template <typename Visit> void ForEachFrom(TXmlStreamParser &parser, QLatin1StringView firstName, Visit visit)
{
    // With children `x`, `item`, `y` and first name `item`, the flag turns true at the second
    // child and `visit` runs for `item` and `y`.
    bool started = false;
    const int depth = parser.Depth();
    while (parser.NextChild(depth)) {
        started = started || parser.IsNamed(firstName);
        if (started)
            visit();
    }
}

// Reads the fields of the element the parser entered and the items of its
// first `items`; `other` is handed the other children.
template <typename TOther>
void ReadWithItems(TXmlStreamParser &parser, TXmlRecord &fields, TXmlRecord::TNames names, TOpcItems &items,
                   TOther other)
{
    // Only the first `items` is read as a list; a second one goes to `other`, and both callbacks
    // used here ignore it.
    bool itemsRead = false;
    fields.Read(parser, names, [&](QStringView name) {
        if (itemsRead || name != QLatin1StringView("items")) {
            other(name);
            return;
        }
        itemsRead = true;
        ForEachFrom(parser, QLatin1StringView("item"), [&] { items.emplace_back().Read(parser, ItemFields); });
    });
}

// False when the document is not `opc`; throws when it is no whole document.
bool ReadOpcRecord(const QByteArray &xml, TOpcRecord &record, const QString &corrupted)
{
    TXmlStreamParser parser(xml);
    const bool opc = parser.ReadRoot() && parser.IsNamed(QLatin1StringView("opc"));
    bool groupsRead = false;
    if (opc)
        ReadWithItems(parser, record.Fields, OpcFields, record.Items, [&](QStringView name) {
            if (groupsRead || name != QLatin1StringView("groups"))
                return;
            groupsRead = true;
            ForEachFrom(parser, QLatin1StringView("group"), [&] {
                // The reference stays valid while the group is read because nothing is appended to
                // `Groups` until ReadWithItems returns; appending could move the records.
                TOpcGroupRecord &group = record.Groups.emplace_back();
                ReadWithItems(parser, group.Fields, OpcGroupFields, group.Items, [](QStringView) {});
            });
        });
    // Runs for a foreign root too, so broken text throws, while a well-formed document of another
    // kind gives false.
    parser.FinishOrThrow(corrupted);
    return opc;
}

void ReadItemVariable(const TXmlRecord &itemRecord, TOPCItem *item)
{
    // An entry without `variable` still yields an item, which keeps the placeholder name it was
    // created with.
    if (itemRecord.Has(QLatin1StringView("variable")))
        item->SetVariable(itemRecord.Text(QLatin1StringView("variable")).toString());
}

} // namespace

TOPC::TOPC(TController *controller) : FController(controller)
{
}

TOPC::~TOPC() = default;

TOPCGroup *TOPC::AddGroup()
{
    // The vector holds owning pointers, so the returned address survives later additions and ends
    // with Delete or ClearGroups.
    FGroups.push_back(std::make_unique<TOPCGroup>(NewGroupName));
    return FGroups.back().get();
}

TOPCItem *TOPC::AddItem()
{
    // The null parent marks a top-level item, whose path is then just its variable name.
    FItems.push_back(std::make_unique<TOPCItem>(nullptr, TOPCItem::NewItemVariable()));
    return FItems.back().get();
}

void TOPC::Delete(TOPCItem *item)
{
    EraseOwned(FItems, item);
}

void TOPC::Delete(TOPCGroup *group)
{
    EraseOwned(FGroups, group);
}

TOPCGroup *TOPC::FindGroup(const QString &name) const
{
    // Case matters here, unlike in ReplaceVariable. Names need not be unique: two fresh groups are
    // both called "Group", and the first one is found.
    for (const auto &group : FGroups)
        if (group->Name() == name)
            return group.get();
    return nullptr;
}

TOPCItem *TOPC::FindItem(const QString &) const
{
    return nullptr;
}

void TOPC::ClearGroups()
{
    FGroups.clear();
}

void TOPC::ClearItems()
{
    FItems.clear();
}

void TOPC::ReplaceVariable(const QString &oldName, const QString &newName)
{
    // The comparison ignores case but the new name is stored as given, so renaming `motor` to
    // `MOTOR` also updates an item spelled `Motor`.
    const auto rename = [&](TOPCItem &item) {
        if (item.Variable().compare(oldName, Qt::CaseInsensitive) != 0)
            return;
        item.SetVariable(newName);
        FModified = true;
        // The tree names an item by its variable.
        if (IProjectTree *tree = ProjectTree())
            tree->RenameNode(&item, newName);
    };
    for (const auto &item : FItems)
        rename(*item);
    for (const auto &group : FGroups)
        for (int i = 0; i < group->Count(); ++i)
            rename(*group->GetItem(i));
}

namespace {

// Takes a count and an accessor so that a group and the whole configuration, which share no base
// class, can use the same code.
void WriteItems(TXmlWriter &writer, int count, const std::function<TOPCItem *(int)> &item)
{
    writer.Start(u"items");
    for (int i = 0; i < count; ++i) {
        writer.Start(u"item");
        writer.Text(u"variable", item(i)->Variable());
        writer.End();
    }
    writer.End();
}

} // namespace

// Both switches are written even when false, and groups come before top-level items, though the
// reader takes these two lists in either order.
QByteArray TOPC::GetAsXmlStream()
{
    TXmlWriter writer(false);
    writer.Start(u"opc");
    writer.Boolean(u"exportToFile", FExportToFile);
    writer.Boolean(u"exportToDevice", FExportToDevice);
    writer.Start(u"groups");
    for (const auto &group : FGroups) {
        writer.Start(u"group");
        writer.Text(u"name", group->Name());
        writer.Integer(u"rate", group->RefreshRate());
        WriteItems(writer, group->Count(), [&group](int i) { return group->GetItem(i); });
        writer.End();
    }
    writer.End();
    WriteItems(writer, ItemCount(), [this](int i) { return GetItem(i); });
    FModified = false;
    return writer.Finish();
}

// To replace the configuration, clear groups and items first: reading the same document twice
// doubles them.
void TOPC::SetFromXmlStream(const QByteArray &xml, const QString &prefix)
{
    // The destructor resets the flag on every way out: success, the early return for a foreign
    // document, and an exception.
    struct TUnmodifiedOnExit {
        bool &Flag;
        ~TUnmodifiedOnExit() { Flag = false; }
    } unmodified{FModified};

    TOpcRecord record;
    if (!ReadOpcRecord(xml, record, CorruptedText(prefix))) {
        ReportDamagedEntry(CorruptedText(prefix));
        return;
    }

    // Read into a scratch configuration so that a bad value adds nothing.
    TOPC read(FController);
    // The scratch switches start from the live ones, not from the constructor's false, because
    // both are copied back below whether or not the document names them.
    read.FExportToFile = FExportToFile;
    read.FExportToDevice = FExportToDevice;
    XmlValues::ReadFlag(record.Fields, QLatin1StringView("exportToFile"), read.FExportToFile, Refuse(prefix));
    XmlValues::ReadFlag(record.Fields, QLatin1StringView("exportToDevice"), read.FExportToDevice, Refuse(prefix));
    for (const TOpcGroupRecord &g : record.Groups) {
        TOPCGroup *group = read.AddGroup();
        QString name;
        if (XmlValues::ChildText(g.Fields, QLatin1StringView("name"), name))
            group->SetName(name);
        int rate = 0;
        // Only a rate that was read replaces the group's default, so a group without one stays at
        // 1000 and does not get the local 0.
        if (XmlValues::ReadInteger(g.Fields, QLatin1StringView("rate"), rate, Refuse(prefix)))
            group->SetRefreshRate(rate);
        for (const TXmlRecord &item : g.Items)
            ReadItemVariable(item, group->Add());
    }
    for (const TXmlRecord &item : record.Items)
        ReadItemVariable(item, read.AddItem());

    FExportToFile = read.FExportToFile;
    FExportToDevice = read.FExportToDevice;
    // Moving the owners leaves each group at its address, so the parent pointers of its items stay
    // valid after the scratch configuration is destroyed.
    std::move(read.FGroups.begin(), read.FGroups.end(), std::back_inserter(FGroups));
    std::move(read.FItems.begin(), read.FItems.end(), std::back_inserter(FItems));
}

bool TOPC::Build(const IControllerHost &controller, QStringList &lines) const
{
    // Earlier contents of `lines` are dropped. Both tags are added even when items fail, so the
    // caller must go by the result.
    lines = QStringList{QStringLiteral("<tags>")};
    bool result = true;
    // Records a failure without stopping the loops, so one build reports every bad item. The
    // result turns false even when there is no log manager.
    const auto fail = [&](const char *text, const TOPCItem &item) {
        // The OPC folder is not in the tree by default: the line says where
        // the item lives and how to reach it.
        const QString place = Format(_("It is in the OPC export of %s, group %s (the project tree shows the OPC "
                                       "folder with [debug] viewOPC=1 in config.ini)."),
                                     {controller.Name(), item.Parent() ? item.Parent()->Name() : QString()});
        if (LogManager())
            LogManager()->Add(controller.Name(), Format(_(text), {item.GetPath()}) + QLatin1Char(' ') + place, 0,
                              nullptr, esError);
        result = false;
    };
    for (const auto &group : FGroups)
        for (int i = 0; i < group->Count(); ++i) {
            const TOPCItem &item = *group->GetItem(i);
            // The order of the tests matters: the variable must exist before its type is asked
            // for, and the type before its kind.
            const TIECReference *variable = controller.GlobalDB()->FindVariable(item.Variable());
            if (!variable)
                fail("Export OPC Variable %s not foud.", item);
            else if (!variable->DataType())
                fail("Export OPC Variable %s has an undefined data type.", item);
            else if (variable->DataType()->Kind != dtkElementary)
                fail("Export OPC Variable %s has not an elementary data type.", item);
            else
                lines << OPCTagLine(item, *variable, group->RefreshRate());
        }
    lines << QStringLiteral("</tags>");
    return result;
}
