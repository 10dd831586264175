#pragma once

#include "model/globals/MemoryArea.h"
#include "model/iec/IECDirection.h"

#include <QList>
#include <QString>
#include <vector>

class IGlobalDataBlockHost;
class TArchive;
class TSaveState;
class TMemoryAreasAhead;
class TUnnamedVariables;

// All global variables of one controller in its five memory areas; the one
// place where a global variable is resolved from a symbolic name or a direct
// address.
class TGlobalDataBlock {
public:
    // The host is not owned and may be nullptr (no controller services).
    explicit TGlobalDataBlock(IGlobalDataBlockHost *host = nullptr);
    TGlobalDataBlock(const TGlobalDataBlock &) = delete;
    TGlobalDataBlock &operator=(const TGlobalDataBlock &) = delete;

    TMemoryArea SystemArea{QStringLiteral("System"), mgSystem};
    TMemoryArea UserArea{QStringLiteral("User"), mgUser};
    TMemoryArea IOArea{QStringLiteral("I/O"), mgIO};
    TMemoryArea RemoteIOArea{QStringLiteral("Remote I/O"), mgRemoteIO};
    TMemoryArea IOTempArea{QStringLiteral("I/O Temp"), mgIO};
    int AreaOffset = 0;
    bool mustRedraw = false;

    bool Modified() const { return FModified; }
    void SetModified(bool modified);
    // The changes counted by the five areas.
    int Changes() const;
    IGlobalDataBlockHost *Host() const { return FHost; }

    // Builds the System and User areas and the Remote I/O frame from the
    // family's spec document in the library folder (the program's
    // lib/system by default).
    void InitializeDB(const QString &family, const QString &libraryFolder = QString());
    void SetFromXmlStream(const QString &folder, TArchive &archive, const QString &prefix);
    // Starts reading the controller's memory-area documents on a worker
    // thread while this one reads others; SetFromXmlStream takes them as
    // long as the object returned lives.
    static std::unique_ptr<TMemoryAreasAhead> ReadAhead(TArchive &archive, const QString &prefix);
    // The IEC name of the next variable of an I/O variable's group; empty
    // for the last one (the lookup NextIECName asks).
    static QString NextInGroup(const TIECGlobalVariable *variable);
    // Writes the areas the context wants written.
    void GetAsXmlStream(const QString &folder, TArchive &archive, const QString &prefix, const TSaveState &context);
    // The Modbus positions of every data block of the User area.
    void AdjustDataBlockModbus();

    TIECReference *FindVariable(const QString &name);
    // Also tells where the variable lives.
    TIECReference *FindVariable(const QString &name, TMemoryArea *&area, TIECGlobalVariables *&group,
                                int &variableIndex, int &groupIndex);
    static int GetVarIndex(const TIECGlobalVariables *group, const TIECReference *variable);
    // Shows the declaration in the global-variables editor.
    void GotoDeclaration(const QString &name);
    void filterVariables(const QString &filter, QList<TIECReference *> &ioList, QList<TIECReference *> &systemList,
                         QList<TIECReference *> &userList) const;
    void AdjustHexaConstantFormat();

    // While a build runs, the variables that lookups resolve are recorded
    // in its list, each followed by its direct parent, once; nullptr ends
    // the recording. The list is the build's, not owned.
    void RecordUses(std::vector<TIECReference *> *used) { FUsed = used; }
    // While a build runs, a direct address of a fixed group that no
    // variable names yet is answered by a variable made in the build's
    // store instead of one added to the group; nullptr ends it.
    void HoldUnnamedIn(TUnnamedVariables *store) { FUnnamed = store; }
    // Warns of every declared variable of the User area that the recorded
    // list does not hold.
    void GenerateNotUsedVariablesWarning();
    bool ValidateMemorySpace() const;
    int ModbusToPhisicalAdd(int modbusAddress) const;
    void GetListOfSequences(TIECReference *variable, int count, bool includeFirst, QList<TIECReference *> &list);
    bool CheckRangeOfVariables(TIECReference *variable, int count, QString &message, TElementaryDataType wanted);
    int GetCpuIOIndex(const TIECReference *variable, TIECDirection direction) const;
    int GetCpuCounterIndex(const TIECReference *variable, TIECDirection direction) const;
    bool IsCpuOutput(const TIECReference *variable) const;
    QString IncrementVarName(const QString &name);

    // A fixed-group direct address in the form a new variable must have:
    // the full group prefix followed by a number within the group.
    bool IsValidFixedAddress(const QString &iecName) const;

private:
    TIECReference *FindDirect(const QString &name, TMemoryArea *&area, TIECGlobalVariables *&group, int &number);
    TIECReference *FindInFreeGroup(const TIECGlobalVariables &group, const QString &name) const;
    TIECGlobalVariable *FixedVariable(TIECGlobalVariables &group, int number) const;
    TIECReference *FindIO(const QString &name, bool locating, TIECGlobalVariables *&group) const;
    void Used(TIECReference *variable);
    const TIECGlobalVariables *CpuGroup(const TIECReference *variable) const;
    TIECReference *NextVariable(TIECReference *variable);

    IGlobalDataBlockHost *FHost;
    std::vector<TIECReference *> *FUsed = nullptr;
    TUnnamedVariables *FUnnamed = nullptr;
    bool FModified = true;
};
