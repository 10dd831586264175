/*
 * Owns a controller's tasks, answers which task runs a POU, checks preemptive triggers against the
 * build configuration, and saves and loads the list as XML. Every change to the list or to a
 * task's programs has to end in SetModified(true), which also drops the cached POU lookup. Loading
 * first parses the whole document into plain records and then builds tasks from them, resolving
 * POU names through the application.
 */
#include "model/task/Tasks.h"

#include "model/app/App.h"
#include "model/archive/Archive.h"
#include "model/archive/DamagedEntries.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/log/LogManager.h"
#include "model/pou/ControllerHost.h"
#include "model/pou/POU.h"
#include "model/task/TaskPriority.h"
#include "model/xml/DocumentRecords.h"
#include "model/xml/XmlWriter.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

void TTasks::SetModified(bool value)
{
    // The lookup holds raw task pointers, so without this GetTask could answer a task already
    // freed. A false value changes no task and leaves the lookup valid.
    if (value)
        FTaskOfMade = false;
    FModified = value;
    FParent->SetProjectUnsaved();
}

TTask *TTasks::Add()
{
    SetModified(true);
    // The list holds owning pointers, so the returned task stays at its address when the list
    // grows or is reordered.
    FItems.push_back(std::make_unique<TTask>(this));
    return FItems.back().get();
}

void TTasks::Delete(const TTask *task)
{
    for (auto it = FItems.begin(); it != FItems.end(); ++it)
        if (it->get() == task) {
            // The erase invalidates the iterator, so the loop must be left here.
            FItems.erase(it);
            SetModified(true);
            return;
        }
}

void TTasks::Clear()
{
    FItems.clear();
    SetModified(true);
}

void TTasks::Move(int from, int to)
{
    const int count = Count();
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    // The owner is taken out before the erase, which would otherwise free the task. As in
    // TTask::MoveProgram, `to` is the final position: 0 to 2 in A, B, C gives B, C, A.
    auto task = std::move(FItems[size_t(from)]);
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, std::move(task));
    SetModified(true);
}

TTask *TTasks::GetTask(const QString &name) const
{
    for (const auto &task : FItems)
        if (task->Name() == name)
            return task.get();
    return nullptr;
}

// Rebuilds the lookup from all tasks when a change has dropped it, then answers from it; nullptr
// when no task runs the POU.
TTask *TTasks::GetTask(const TPOU *pou) const
{
    if (!FTaskOfMade) {
        FTaskOf.clear();
        // try_emplace keeps an existing entry, so a POU listed in two tasks belongs to the earlier
        // one.
        for (const auto &task : FItems)
            for (const TPOU *program : task->Programs())
                FTaskOf.try_emplace(program, task.get());
        FTaskOfMade = true;
    }
    const auto it = FTaskOf.find(pou);
    return it == FTaskOf.end() ? nullptr : it->second;
}

void TTasks::Changed(TTask *task) const
{
    if (task && OnTaskChanged)
        OnTaskChanged(task);
}

void TTasks::DeletePou(const TPOU *pou)
{
    // Only the first task holding the POU is touched. RemoveProgram drops the lookup, and the
    // tasks are marked modified even when no task held it.
    TTask *task = GetTask(pou);
    if (task) {
        task->RemoveProgram(pou);
        Changed(task);
    }
    SetModified(true);
}

// The new name is not needed: tasks point at the POU and read its name when the document is
// written. That document changes with the name, hence the modified mark.
void TTasks::Rename(const TPOU *pou, const QString &)
{
    SetModified(true);
    Changed(GetTask(pou));
}

void TTasks::ReplaceVariable(const QString &origin, const QString &target)
{
    for (const auto &task : FItems)
        if (task->TriggerValue().compare(origin, Qt::CaseInsensitive) == 0) {
            // Origin "motor" and target "pump" turn a trigger "Motor" into "PUMP". SetTriggerValue
            // marks nothing itself, so the next line does.
            task->SetTriggerValue(target.toUpper());
            task->SetModified(true);
        }
}

TTask *TTasks::GetPreemptiveTaskAssociatedToEvent(const TIECReference *reference) const
{
    TGlobalDataBlock *globals = FParent->GlobalDB();
    // A null reference is turned away here, since a lookup yielding null would compare equal to
    // it.
    if (!reference || !globals)
        return nullptr;
    for (const auto &task : FItems)
        if (task->TaskType == ttPreemptive && task->TriggerType == TriggerEvent &&
            globals->FindVariable(task->TriggerValue()) == reference)
            return task.get();
    return nullptr;
}

QString TTasks::BuildConfig() const
{
    return FParent->GetFamilyProperty(QStringLiteral("build_config"), QStringLiteral("1"));
}

int TTasks::MaxTimePreemptiveTasks() const
{
    // A property that is no number reads as 0, and IsFreePreemptiveType then allows no time task
    // in configurations "1" and "2".
    return FParent->GetFamilyProperty(QStringLiteral("max_time_preemptive_task"), QStringLiteral("1")).toInt();
}

const TTask *TTasks::FindPreemptive(uint8_t trigger, const TTask *except) const
{
    for (const auto &task : FItems)
        if (task.get() != except && task->TaskType == ttPreemptive && task->TriggerType == trigger)
            return task.get();
    return nullptr;
}

// Refuses in two ways: a plain false when the configuration rules the value out, an exception with
// a message when configuration "2" finds it is no interrupt input or already taken. Callers have
// to handle both. Letter case is ignored throughout.
bool TTasks::ValidatePreemptiveEventTask(const TTask *task, const QString &value) const
{
    const QString upper = value.toUpper();
    const QString config = BuildConfig();
    // This configuration accepts a single fixed input, so "%i0.2" passes and "%I0.3" gives false.
    if (config == QLatin1String("1"))
        return upper == QLatin1String("%I0.2");
    if (config != QLatin1String("2"))
        return false;
    QStringList inputs;
    FParent->GetInterruptInputs(inputs);
    bool isInput = false;
    for (const QString &input : inputs)
        isInput = isInput || input.toUpper() == upper;
    if (!isInput)
        throw K7Exception(Format(_("Trigger Value %s is not set to generate interruption"), {value}));
    // The task itself is skipped, so it can keep the value it already has.
    for (const auto &other : FItems)
        if (other.get() != task && other->TaskType == ttPreemptive && other->TriggerType == TriggerEvent &&
            other->TriggerValue().toUpper() == upper)
            throw K7Exception(Format(_("Trigger Value %s is already used in task %s"), {value, other->Name()}));
    return true;
}

// Counts every preemptive task of the trigger, as the new one is not in the list yet;
// TTask::IsFreePreemptiveType instead leaves out the asking task.
bool TTasks::IsFreePreemptiveType(uint8_t trigger) const
{
    int count = 0;
    for (const auto &task : FItems)
        if (task->TaskType == ttPreemptive && task->TriggerType == trigger)
            ++count;
    const QString config = BuildConfig();
    // With one event task present, 1 < 1 is false and a second is refused.
    if (config == QLatin1String("1"))
        return count < (trigger == TriggerTime ? MaxTimePreemptiveTasks() : 1);
    // Event tasks are not counted here; ValidatePreemptiveEventTask limits them by giving each
    // input to one task.
    if (config == QLatin1String("2"))
        return trigger != TriggerTime || count < MaxTimePreemptiveTasks();
    return true;
}

void TTasks::WarnEmptyTasks() const
{
    // There is no log manager before start-up or after FinalizeGlobals.
    if (!LogManager())
        return;
    for (const auto &task : FItems)
        if (task->Programs().empty())
            LogManager()->Add(FParent->Name(), Format(_("Task %s has no program associated"), {task->Name()}), 0,
                              nullptr, esWarning);
}

QByteArray TTasks::GetAsXmlStream() const
{
    TXmlWriter writer(false);
    writer.Start(u"tasks");
    for (const auto &task : FItems) {
        writer.Start(u"task");
        writer.Text(u"name", task->Name());
        // Type and trigger are written as numbers, so the document does not depend on the language
        // of the texts.
        writer.Integer(u"task_type", int(task->TaskType));
        writer.Integer(u"trigger_type", int(task->TriggerType));
        writer.Text(u"trigger_value", task->TriggerValue());
        writer.Start(u"pous");
        for (const TPOU *pou : task->Programs())
            writer.Text(u"pou", pou->Name());
        writer.End();
        writer.End();
    }
    return writer.Finish();
}

void TTasks::GetAsXmlStream(const QString &entryName, TArchive &archive)
{
    archive.SaveXml(GetAsXmlStream(), entryName);
    // The flag is cleared directly because SetModified(false) would mark the project unsaved. It
    // comes after the save, so a save that raises leaves the tasks modified.
    FModified = false;
}

namespace {

constexpr QLatin1StringView TaskFields[] = {QLatin1StringView("name"), QLatin1StringView("task_type"),
                                            QLatin1StringView("trigger_type"), QLatin1StringView("trigger_value")};

// One `task` element: its fields and the texts of its first `pous`.
struct TTaskRecord {
    TXmlRecord Fields;
    QStringList Pous;
};

// Every child of the `tasks` root is a task; false when the document is no
// whole `tasks` document.
bool ReadTaskRecords(const QByteArray &document, std::vector<TTaskRecord> &tasks)
{
    TXmlStreamParser parser(document);
    if (!parser.ReadRoot() || !parser.IsNamed(QLatin1StringView("tasks")))
        return false;
    while (parser.NextChild(1)) {
        TTaskRecord &task = tasks.emplace_back();
        ReadFieldsAndList(parser, task.Fields, TaskFields, QLatin1StringView("pous"),
                          [&] { task.Pous << parser.Text(); });
    }
    // Wholeness is known only at the end, so `tasks` may already hold records when this is false,
    // and the caller must discard them.
    return parser.Finish();
}

// The child's text when the child is there.
bool ChildText(const TXmlRecord &record, QLatin1StringView name, QString &text)
{
    // Leaves `text` untouched when the child is absent, so a missing field keeps the task's
    // default while an empty one is still applied.
    if (!record.Has(name))
        return false;
    text = record.Text(name).toString();
    return true;
}

// Values that do not fit the one-byte fields read as unknown.
uint8_t ReadTrigger(const QString &text)
{
    // 300 and -1 both become 255. A text that is no number converts to 0, which is TriggerCyclic.
    const int value = text.trimmed().toInt();
    return value >= 0 && value <= 255 ? uint8_t(value) : uint8_t(255);
}

TTaskType ReadTaskType(const QString &text)
{
    // "1" gives ttNonPreemptive and "7" gives ttUnknown; a text that is no number converts to 0,
    // ttPreemptive.
    const int value = text.trimmed().toInt();
    return value >= int(ttPreemptive) && value <= int(ttUnknown) ? TTaskType(value) : ttUnknown;
}

} // namespace

// Adds the document's tasks behind those already in the list; nothing is cleared first.
void TTasks::ReadTasks(const QByteArray &document, const QString &prefix)
{
    std::vector<TTaskRecord> records;
    // Parsing ends before the first Add, so a damaged document leaves the list as it was.
    if (!ReadTaskRecords(document, records)) {
        ReportDamagedEntry(Format(_("%s Task data corrupted."), {prefix}));
        return;
    }
    TApp *app = FParent->App();
    for (const TTaskRecord &item : records) {
        TTask *task = Add();
        QString text;
        if (ChildText(item.Fields, QLatin1StringView("name"), text))
            task->SetName(text);
        if (ChildText(item.Fields, QLatin1StringView("task_type"), text))
            task->TaskType = ReadTaskType(text);
        if (ChildText(item.Fields, QLatin1StringView("trigger_type"), text))
            task->TriggerType = ReadTrigger(text);
        if (ChildText(item.Fields, QLatin1StringView("trigger_value"), text))
            task->SetTriggerValue(text);
        // Must follow the type and trigger: type 0 with trigger 2 gives priority 0, with trigger 1
        // gives 1, and type 1 gives 50.
        ApplyStandardPriority(*task);
        for (const QString &pou : item.Pous)
            if (TPOU *found = app ? app->GetPOU(pou) : nullptr)
                task->AddProgram(found);
    }
}

void TTasks::SetFromXmlStream(const QByteArray &document, const QString &prefix)
{
    try {
        ReadTasks(document, prefix);
    } catch (...) {
        // Tasks may have been added before the exception, so they are marked modified on this path
        // too.
        SetModified(true);
        throw;
    }
    // Needed even when no task was added, as for an empty list or a damaged document.
    SetModified(true);
}

void TTasks::SetFromXmlStream(const QString &entryName, TArchive &archive, const QString &prefix)
{
    // A missing entry is passed on as an empty text, which has no root.
    SetFromXmlStream(archive.FileExists(entryName) ? archive.LoadXml(entryName) : QByteArray(), prefix);
}
