#pragma once

#include "model/task/Task.h"

#include <QByteArray>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TArchive;
class IControllerHost;
class TIECReference;

// The tasks of a controller, stored as the document <controller>.tasks.xml.
class TTasks {
public:
    explicit TTasks(IControllerHost *parent) : FParent(parent) {}

    IControllerHost *Parent() const { return FParent; }
    bool Modified() const { return FModified; }
    // Whatever the value, sets the flag and marks the project unsaved.
    void SetModified(bool value);
    // Told when a task's node and properties must be shown again.
    std::function<void(TTask *)> OnTaskChanged;

    TTask *Add();
    // Removes and frees the task when it is one of these.
    void Delete(const TTask *task);
    void Clear();
    int Count() const { return int(FItems.size()); }
    TTask *GetItem(int index) const { return FItems.at(size_t(index)).get(); }
    void Move(int from, int to);
    // Exact name.
    TTask *GetTask(const QString &name) const;
    // The first task whose programs hold that POU.
    TTask *GetTask(const TPOU *pou) const;
    void DeletePou(const TPOU *pou);
    void Rename(const TPOU *pou, const QString &newName);
    // Trigger values equal to the origin (ignoring case) become the target
    // in upper case.
    void ReplaceVariable(const QString &origin, const QString &target);
    TTask *GetPreemptiveTaskAssociatedToEvent(const TIECReference *reference) const;
    bool ValidatePreemptiveEventTask(const TTask *task, const QString &value) const;
    // Whether a new preemptive task of that trigger may be added.
    bool IsFreePreemptiveType(uint8_t trigger) const;
    // Logs a warning for every task without program.
    void WarnEmptyTasks() const;

    QString BuildConfig() const;
    int MaxTimePreemptiveTasks() const;
    // Another preemptive task than `except` with that trigger.
    const TTask *FindPreemptive(uint8_t trigger, const TTask *except) const;

    QByteArray GetAsXmlStream() const;
    // Always writes the entry, then clears the modified flag.
    void GetAsXmlStream(const QString &entryName, TArchive &archive);
    // A wrong root is reported with the prefix and nothing is read; a
    // refused task name raises. The tasks are modified afterwards.
    void SetFromXmlStream(const QByteArray &document, const QString &prefix);
    void SetFromXmlStream(const QString &entryName, TArchive &archive, const QString &prefix);

private:
    void ReadTasks(const QByteArray &document, const QString &prefix);
    void Changed(TTask *task) const;

    IControllerHost *FParent;
    bool FModified = true;
    std::vector<std::unique_ptr<TTask>> FItems;
    // Each program's task, made at the first ask after a change (every
    // change of the tasks or their programs marks them modified): a build
    // asks it of every program several times.
    mutable std::unordered_map<const TPOU *, TTask *> FTaskOf;
    mutable bool FTaskOfMade = false;
};
