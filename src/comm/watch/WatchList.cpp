/*
 * Keeps the watched variables grouped by controller, ties the elementary ones to online tags, and
 * loads and saves the list as XML. The names are the lasting part: ControllerOnline rebuilds
 * references, children and tags from VariableName, and only controller and variable names are
 * saved. The list owns its groups and nodes, but Reference and Tag are borrowed pointers that must
 * be dropped before what they point at goes away. ShowTags then copies tag texts into the nodes,
 * and SetValueText sends edits the other way. Without Tags the list still works, but shows no
 * values.
 */
#include "comm/watch/WatchList.h"

#include "comm/watch/WatchServices.h"
#include "comm/watch/WatchTags.h"
#include "model/archive/DamagedEntries.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/iec/IECReference.h"
#include "model/iec/IECReferences.h"
#include "model/iec/ValueEncoding.h"
#include "model/log/LogManager.h"
#include "model/pou/ControllerHost.h"
#include "model/xml/DocumentRecords.h"
#include "model/xml/XmlValues.h"
#include "model/xml/XmlWriter.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QMutexLocker>
#include <QRecursiveMutex>

using namespace XmlValues;

namespace {

// Counted in QString units: 256 pass, 257 are refused. The message in SetValueText repeats the
// number, so both have to change together.
constexpr int MaxEditLength = 256;

// Compares addresses, not contents; a null or foreign item gives -1.
template <typename TList, typename TItem> int IndexIn(const TList &list, const TItem *item)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == item)
            return int(i);
    return -1;
}

// Decides the shape of a node in FillNode: children for these, a tag for the rest.
bool HasMembers(const TIECReference *reference)
{
    return reference && (reference->VarType() == ivtArray || reference->IsStructure());
}

} // namespace

int TWatchVariable::IndexOf(const TWatchVariable *child) const { return IndexIn(Children, child); }

// The match is exact, letter case included, unlike in ReplaceVariable. With duplicates the first
// one added is returned.
TWatchVariable *TWatchController::Find(const QString &variableName) const
{
    for (const auto &variable : FVariables)
        if (variable->VariableName == variableName)
            return variable.get();
    return nullptr;
}

int TWatchController::IndexOf(const TWatchVariable *variable) const { return IndexIn(FVariables, variable); }

TWatchList::TWatchList() = default;

TWatchList::~TWatchList() = default;

TWatchController *TWatchList::FindControllerNode(const IControllerHost *controller) const
{
    for (const auto &group : FControllers)
        if (group->Controller == controller)
            return group.get();
    return nullptr;
}

int TWatchList::IndexOf(const TWatchController *group) const { return IndexIn(FControllers, group); }

TWatchController *TWatchList::AddController(IControllerHost *controller)
{
    if (TWatchController *group = FindControllerNode(controller))
        return group;
    // The vector holds pointers, so a group keeps its address when later ones are appended.
    FControllers.push_back(std::make_unique<TWatchController>(controller));
    return FControllers.back().get();
}

QString TWatchList::GetDoName(const TIECReference *reference)
{
    if (!reference)
        return QString();
    // A global variable with IEC name "MW10" and name "Speed" becomes "MW10:Speed"; without a name
    // it is "MW10" alone. Other references show just their name.
    if (const auto *global = dynamic_cast<const TIECGlobalVariable *>(reference))
        return reference->Name().isEmpty() ? global->IECName : global->IECName + QLatin1Char(':') + reference->Name();
    return reference->Name();
}

// Works recursively and gives tags to the leaves only: an array of three integers gets three
// children with a tag each and none itself. Children are appended, so the node must have none when
// this is called. A null reference leaves the node without a tag.
void TWatchList::FillNode(IControllerHost *controller, TWatchVariable *node, const TIECReference *reference)
{
    node->Reference = reference;
    if (HasMembers(reference)) {
        const TIECReferences &members = reference->Members();
        for (int i = 0; i < members.Count(); ++i) {
            const TIECReference *member = members.GetItem(i);
            auto child = std::make_unique<TWatchVariable>();
            // The raw back pointer holds because nodes live on the heap and do not move when the
            // vectors grow. The tree model climbs it to find the controller's group.
            child->Parent = node;
            child->Caption = member->Name();
            child->VariableName = member->Name();
            FillNode(controller, child.get(), member);
            node->Children.push_back(std::move(child));
        }
        return;
    }
    node->Tag = Tags && reference ? Tags->AddTag(controller, reference) : nullptr;
    if (node->Tag)
        node->Tag->ViewStyle = node->ViewStyle;
}

// Goes on after a match, since the same name may be listed more than once. The caption is read
// from the reference, so it shows the new name only if the reference already bears it.
void TWatchList::ReplaceVariable(const IControllerHost *controller, const QString &oldName, const QString &newName)
{
    TWatchController *group = FindControllerNode(controller);
    for (int i = 0; group && i < group->Count(); ++i) {
        TWatchVariable *variable = group->Item(i);
        if (variable->VariableName.compare(oldName, Qt::CaseInsensitive) != 0)
            continue;
        variable->VariableName = newName;
        variable->Caption = variable->Reference ? GetDoName(variable->Reference) : newName;
        SetModified(true);
    }
}

void TWatchList::ForgetVariable(IControllerHost *controller, const TIECReference *variable)
{
    TWatchController *group = FindControllerNode(controller);
    bool changed = false;
    for (int i = 0; group && i < group->Count(); ++i) {
        TWatchVariable *node = group->Item(i);
        // A member going takes the entry's variable too, until it is looked
        // up again: its members are no longer the ones its children show.
        if (!node->Reference || (!node->Reference->IsPartOf(variable) && !variable->IsPartOf(node->Reference)))
            continue;
        // ShowTags takes the same lock while it reads nodes and tags. QMutexLocker accepts nullptr
        // and then locks nothing.
        QMutexLocker lock(Tags ? Tags->PaintLock(controller) : nullptr);
        // Must come before the children are cleared: their tags are reached through them.
        ReleaseTags(controller, node);
        node->Children.clear();
        node->Reference = nullptr;
        node->Caption = node->VariableName;
        node->ValueText.clear();
        changed = true;
    }
    // Tags of other windows may hold the variable too, and the supervision
    // thread reads it before it writes a queued value.
    if (Tags)
        Tags->ForgetVariable(controller, variable);
    // Called once, after the loop, however many entries were hit. The list is not marked modified,
    // because the saved names stay the same.
    if (changed && OnEntriesChanged)
        OnEntriesChanged();
}

void TWatchList::ForgetPou(IControllerHost *controller, const TPOU *pou)
{
    if (Tags)
        Tags->ForgetPou(controller, pou);
}

// Does not look for duplicates; SetFromXmlStream checks with Find before calling, AddTagInformed
// adds regardless.
TWatchVariable *TWatchList::AddVariable(TWatchController *group, const QString &name, const TIECReference *reference)
{
    auto variable = std::make_unique<TWatchVariable>();
    variable->VariableName = name;
    variable->Caption = reference ? GetDoName(reference) : name;
    FillNode(group->Controller, variable.get(), reference);
    group->FVariables.push_back(std::move(variable));
    return group->FVariables.back().get();
}

// With a count of 3, the given variable is added under `text`, then up to two successors under the
// names the services give. The sequence ends early when there is no next name or no variable for
// it.
void TWatchList::AddTagInformed(IControllerHost *controller, const TIECReference *reference, int count,
                                const QString &text, const IWatchServices &services)
{
    if (!controller)
        return;
    if (Tags)
        Tags->BeginUpdate(controller);
    SetModified(true);
    TWatchController *group = AddController(controller);
    AddVariable(group, text, reference);
    // The services give no next name for a variable that is not global.
    for (int i = 1; i < count; ++i) {
        const QString name = services.NextIECName(controller, reference);
        // Leaves the loop, not the method, so that EndUpdate still matches BeginUpdate.
        if (name.isEmpty())
            break;
        // Moving `reference` on makes the next round continue from the variable just added.
        reference = services.FindGlobalVariable(controller, name);
        if (!reference)
            break;
        AddVariable(group, name, reference);
    }
    if (Tags)
        Tags->EndUpdate(controller);
}

// Hands the tags of the node and everything below it back to Tags, for tags that are still alive.
// Where they are already gone, ForgetTags is the one to use.
void TWatchList::ReleaseTags(IControllerHost *controller, TWatchVariable *node)
{
    for (const auto &child : node->Children)
        ReleaseTags(controller, child.get());
    if (node->Tag && Tags)
        Tags->DeleteTag(controller, node->Tag);
    node->Tag = nullptr;
}

// Only drops the pointers: the tags went with the supervision session, and passing them to
// DeleteTag would use dead objects.
void TWatchList::ForgetTags(TWatchVariable *node)
{
    for (const auto &child : node->Children)
        ForgetTags(child.get());
    node->Tag = nullptr;
    node->ValueText = QStringLiteral("????");
}

void TWatchList::DeleteVariable(TWatchController *group, int index)
{
    {
        // The inner block ends the lock before the node is erased; by then its tags are released.
        // The index must be valid, as Item throws std::out_of_range otherwise.
        QMutexLocker lock(Tags ? Tags->PaintLock(group->Controller) : nullptr);
        ReleaseTags(group->Controller, group->Item(index));
    }
    group->FVariables.erase(group->FVariables.begin() + index);
    SetModified(true);
}

void TWatchList::DeleteAllVariables(TWatchController *group)
{
    if (Tags)
        Tags->BeginUpdate(group->Controller);
    // The nodes hold the list's pointers to the tags, so these are released before the nodes are
    // destroyed.
    for (const auto &variable : group->FVariables)
        ReleaseTags(group->Controller, variable.get());
    if (Tags)
        Tags->EndUpdate(group->Controller);
    group->FVariables.clear();
    SetModified(true);
}

// Leaves the modified flag as it is, unlike the other deletions.
void TWatchList::Clear()
{
    for (const auto &group : FControllers)
        for (const auto &variable : group->FVariables)
            ReleaseTags(group->Controller, variable.get());
    FControllers.clear();
}

void TWatchList::ControllerOnline(IControllerHost *controller, const IWatchServices &services)
{
    TWatchController *group = FindControllerNode(controller);
    // A controller without a group gets an empty one, which does not mark the list modified.
    if (!group) {
        AddController(controller);
        return;
    }
    // Declared before BeginUpdate, so it is held until after EndUpdate, over the whole rebuild.
    QMutexLocker lock(Tags ? Tags->GetSemaphore(controller) : nullptr);
    if (Tags)
        Tags->BeginUpdate(controller);
    for (const auto &variable : group->FVariables) {
        // The tags of an earlier session went with it.
        ForgetTags(variable.get());
        variable->Children.clear();
        variable->ValueText.clear();
        // A name not found leaves a null reference, no children and no tag, but the entry stays,
        // is still saved and is looked up again next time.
        variable->Reference = services.FindGlobalVariable(controller, variable->VariableName);
        if (variable->Reference)
            FillNode(controller, variable.get(), variable->Reference);
    }
    if (Tags)
        Tags->EndUpdate(controller);
}

// References and children are kept, so the tree has the same shape while offline.
void TWatchList::StopController(IControllerHost *controller)
{
    if (TWatchController *group = FindControllerNode(controller))
        for (const auto &variable : group->FVariables)
            ForgetTags(variable.get());
}

bool TWatchList::ShowTag(TWatchVariable *node, const std::function<void(TWatchVariable *)> &changed)
{
    // Arrays and structures have no text of their own; their leaves are visited instead.
    if (!node->Children.empty()) {
        for (const auto &child : node->Children)
            ShowTag(child.get(), changed);
        return true;
    }
    if (!node->Reference || !node->Tag)
        return false;
    const QString text = node->Tag->ToString();
    // An unchanged text is not reported, which spares the views needless updates.
    if (text == node->ValueText)
        return false;
    node->ValueText = text;
    if (changed)
        changed(node);
    return true;
}

bool TWatchList::ShowTags(const std::function<void(TWatchVariable *)> &changed)
{
    bool online = false;
    if (!Tags)
        return false;
    for (const auto &group : FControllers) {
        // Taken for one controller at a time and released at the end of each round. The online
        // state is asked under it, and `changed` runs while it is held.
        QMutexLocker lock(Tags->PaintLock(group->Controller));
        if (!Tags->IsOnline(group->Controller))
            continue;
        online = true;
        for (const auto &variable : group->FVariables)
            ShowTag(variable.get(), changed);
    }
    return online;
}

bool TWatchList::CanEdit(const TWatchController *group, const TWatchVariable *node) const
{
    // A node with children has no single value to type. Whether there is a tag and whether the
    // variable is constant is checked in SetValueText.
    return group && node && node->Children.empty() && Tags && Tags->IsOnline(group->Controller);
}

QString TWatchList::SetValueText(IControllerHost *controller, const TWatchVariable *node, const QString &text)
{
    // An empty result means there is nothing to tell the user, not that a value was queued.
    if (!Tags || !node || !node->Tag || !node->Reference || node->Reference->Attribute() == atbConstant)
        return QString();
    if (text.size() > MaxEditLength)
        return _("Up to 256 characters allowed in edit mode");
    QByteArray value;
    // Encoding comes before the lock, so text that does not fit the variable's type is refused
    // with the exception's message without touching the tags.
    try {
        value = EncodeValueToWrite(text, *node->Reference);
    } catch (const K7Exception &error) {
        return error.Message();
    }
    QMutexLocker lock(Tags->PaintLock(controller));
    // Asked again under the lock: the controller may have gone offline since the edit began.
    if (!Tags->IsOnline(controller))
        return QString();
    // Element 0 always: a tag keeps the index of its last write, and a
    // stale one would put the value into another cell.
    if (!Tags->MarkTagToWrite(controller, node->Tag, value))
        return _("The value does not fit the variable.");
    return QString();
}

// Each call with true reaches OnModified, even if the flag was already set; false is silent.
void TWatchList::SetModified(bool value)
{
    FModified = value;
    if (value && OnModified)
        OnModified();
}

// Writes watch, then per controller its name and a "variables" list of "var" texts. Elements and
// members are left out, as they are rebuilt from the variable. The call also clears the modified
// flag, so it belongs to saving.
QByteArray TWatchList::GetAsXmlStream()
{
    TXmlWriter writer;
    writer.Start(u"watch");
    for (const auto &group : FControllers) {
        writer.Start(u"controller");
        writer.ShortText(u"name", group->Controller->Name());
        writer.Start(u"variables");
        for (const auto &variable : group->FVariables)
            writer.ShortText(u"var", variable->VariableName);
        writer.End();
        writer.End();
    }
    FModified = false;
    return writer.Finish();
}

namespace {

constexpr QLatin1StringView GroupFields[] = {QLatin1StringView("name")};

// One child of the root: its name and the texts of its first `variables`.
struct TWatchGroupRecord {
    TXmlRecord Fields;
    QStringList Variables;
};

enum class TWatchDocument { Broken, OtherRoot, Read };

// Finish is asked even when the root is a different one, so a document that is both malformed and
// wrongly named counts as Broken. Groups read before an error stay in `groups`; the caller ignores
// them.
TWatchDocument ReadWatchRecords(const QByteArray &text, std::vector<TWatchGroupRecord> &groups)
{
    TXmlStreamParser parser(text);
    const bool watch = parser.ReadRoot() && parser.IsNamed(QLatin1StringView("watch"));
    while (watch && parser.NextChild(1)) {
        // This reference is good only until the next emplace_back, so it is used within one round.
        TWatchGroupRecord &group = groups.emplace_back();
        ReadFieldsAndList(parser, group.Fields, GroupFields, QLatin1StringView("variables"),
                          [&] { group.Variables << parser.Text(); });
    }
    if (!parser.Finish())
        return TWatchDocument::Broken;
    return watch ? TWatchDocument::Read : TWatchDocument::OtherRoot;
}

} // namespace

void TWatchList::SetFromXmlStream(const QByteArray &text, const IWatchServices &services)
{
    // The document is read in full before the list is touched, so a broken one cannot leave it
    // half loaded.
    std::vector<TWatchGroupRecord> groups;
    switch (ReadWatchRecords(text, groups)) {
    case TWatchDocument::Broken:
        // An entry that cannot be parsed is passed over quietly, and kept.
        TDamagedEntries::KeepLoading();
        return;
    case TWatchDocument::OtherRoot:
        ReportDamagedEntry(_("Watch variables data corrupted."));
        return;
    case TWatchDocument::Read:
        break;
    }
    for (const TWatchGroupRecord &item : groups) {
        QString name;
        IControllerHost *controller =
            ChildText(item.Fields, QLatin1StringView("name"), name) ? services.FindController(name) : nullptr;
        if (!controller)
            continue;
        // The group is added even if none of its variables is found.
        TWatchController *group = AddController(controller);
        for (const QString &variableName : item.Variables) {
            // The list "A", "A", "" thus adds a single A, and none if the group already had it.
            if (variableName.isEmpty() || group->Find(variableName))
                continue;
            // Unlike in ControllerOnline, a name that is not found gets no node.
            if (const TIECReference *reference = services.FindGlobalVariable(controller, variableName)) {
                if (Tags)
                    Tags->BeginUpdate(controller);
                AddVariable(group, variableName, reference);
                if (Tags)
                    Tags->EndUpdate(controller);
            }
        }
    }
    // Reached only after a successful read; the early returns leave the flag alone.
    FModified = false;
}

void TWatchList::DeleteController(const IControllerHost *controller)
{
    for (auto it = FControllers.begin(); it != FControllers.end(); ++it)
        if ((*it)->Controller == controller) {
            for (const auto &variable : (*it)->FVariables)
                ReleaseTags((*it)->Controller, variable.get());
            FControllers.erase(it);
            SetModified(true);
            // Erasing invalidates the iterator, so the loop must not go on; AddController keeps to
            // one group per controller anyway.
            return;
        }
}
