#pragma once

#include <QString>
#include <QStringList>

class TApp;
class TGlobalDataBlock;
class TTask;

// A controller of the project with everything it owns.
// (Grows with the model; only what other parts already need is here. The
// questions below answer neutrally until the controller owns the parts
// they come from.)
class TController {
public:
    TController() = default;
    virtual ~TController() = default;

    const QString &Name() const { return FName; }
    void SetName(const QString &name) { FName = name; }

    // The application with the POUs, or nullptr.
    virtual TApp *App() const { return nullptr; }
    // The global variables, or nullptr.
    virtual TGlobalDataBlock *GlobalDB() const { return nullptr; }
    // A value of the family's catalog metadata (key ignoring letter case).
    virtual QString GetFamilyProperty(const QString &key, const QString &byDefault) const
    {
        (void)key;
        return byDefault;
    }
    // The inputs that can trigger an interrupt.
    virtual void GetInterruptInputs(QStringList &list) const { (void)list; }
    // The interrupt inputs no preemptive event task but the given one uses.
    virtual void GetFreeInterruptInputs(const TTask *task, QStringList &list) const
    {
        (void)task;
        (void)list;
    }
    // The stem of the build outputs: project folder/bin/<name>.
    virtual QString GetBaseCompiledFileName() const { return QStringLiteral("bin/") + FName + QLatin1Char('.'); }
    // Marks the project unsaved (which also drops the build checksums).
    virtual void SetProjectUnsaved() {}
    // Queues an archive entry in the project's list of entries deleted at
    // the next save.
    virtual void DeleteEntryAtNextSave(const QString &entryName) { (void)entryName; }

protected:
    QString FName;
};
