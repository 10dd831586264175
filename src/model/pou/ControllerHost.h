#pragma once

#include "model/library/ParameterDefinition.h"

#include <QString>
#include <QStringBuilder>
#include <QStringList>

class TApp;
class TDevices;
class TGlobalDataBlock;
class TIECReference;
class TNetRemote;
class TPOU;
class TSaveState;
class TTask;

// What the parts of a controller (its POUs, application, tasks and recipes)
// ask of the controller that owns them. The controller implements it; tests
// use a small stub.
class IControllerHost {
public:
    virtual ~IControllerHost() = default;

    virtual const QString &Name() const = 0;
    virtual TApp *App() const = 0;
    virtual TGlobalDataBlock *GlobalDB() const = 0;
    // The devices composed into the controller; nullptr when it has none.
    virtual TDevices *Devices() const { return nullptr; }
    // Marks the project unsaved (which also drops the build checksums).
    virtual void SetProjectUnsaved() = 0;
    // Queues an archive entry for deletion at the next save.
    virtual void DeleteEntryAtNextSave(const QString &entryName) = 0;
    // The folder and name prefix of the build's output files.
    virtual QString GetBaseCompiledFileName() const = 0;
    // The name of a POU's build output: the base above, the POU's name and
    // `extension`. A build names every POU's outputs several times: the
    // controller makes it in one piece, without the base as a string of its
    // own.
    virtual QString CompiledFileName(QStringView pou, QLatin1StringView extension) const
    {
        return GetBaseCompiledFileName() % pou % extension;
    }
    // A TNetRemote* for sobjCanDevice; for sobjCanNetwork the network's
    // position (-1 when none) in `networkIndex`. nullptr for other kinds.
    virtual TNetRemote *GetSystemObject(const QString &name, TSystemObjectType kind,
                                        int *networkIndex = nullptr) const = 0;
    virtual void GetInterruptInputs(QStringList &list) const = 0;
    // The interrupt inputs no preemptive event task but the given one uses.
    virtual void GetFreeInterruptInputs(const TTask *task, QStringList &list) const = 0;
    // A value of the family's catalog metadata.
    virtual QString GetFamilyProperty(const QString &key, const QString &byDefault) const = 0;
    // The library window shows this controller's application again.
    virtual void RefreshLibraryWindow() const = 0;
    // The workbench supervises the controller: its editors refuse edits.
    virtual bool IsOnline() const { return false; }
    // The controller is being programmed online.
    virtual bool IsProgrammingOnline() const { return false; }
    // The controller's build configuration (above 1: more than one chassis
    // level in its I/O addresses).
    virtual int BuildConfiguration() const { return 1; }
    // What the next save of the controller's project writes beyond the
    // modified parts; none without a project.
    virtual TSaveState *SaveState() const { return nullptr; }
    // A variable of the controller (global or a POU's own) is about to be
    // deleted: whatever outside the model holds it lets go of it.
    virtual void ForgetVariable(const TIECReference *) {}
    // A POU of the controller is about to be deleted: what outside the model
    // names it lets go of it, so that a POU made later at the same address
    // is not taken for it.
    virtual void ForgetPou(const TPOU *) {}
};

// A box got a new GUID outside a read (a repair, a paste): the next save of
// the controller's project writes every POU's instances and code again.
void MarkRepairedGuid(const IControllerHost *controller);

// The controller's name, or a null text without a controller (as a log entry
// about no controller takes it).
inline QString NameOf(const IControllerHost *controller)
{
    return controller ? controller->Name() : QString();
}

// The library window shows the controller's application again; without a
// controller it is told so.
void RefreshLibraryWindowOf(const IControllerHost *controller);
