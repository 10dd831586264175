#pragma once

#include "model/globals/IECGlobalVariables.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TArchive;
class TController;
class TXmlRecord;

// Ordinals are stored in documents: never reorder.
enum TGlobalMemGroup { mgIO, mgRemoteIO, mgSystem, mgUser };

// A named list of global variable groups of a controller: System, User, I/O,
// Remote I/O or I/O Temp.
class TMemoryArea {
public:
    TMemoryArea(const QString &name, TGlobalMemGroup group);
    ~TMemoryArea();
    TMemoryArea(const TMemoryArea &) = delete;
    TMemoryArea &operator=(const TMemoryArea &) = delete;

    QString Name;
    TGlobalMemGroup GlobalMemGroup;
    int Address = 0;
    int MinLength = 0;
    int MaxLength = 0; // 0 or less: no limit
    // The message of the last failed ValidateChange.
    QString Msg;
    // Marks the project unsaved; set by the owner.
    std::function<void()> OnUnsaved;

    // The area's flag or any group's.
    bool Modified() const;
    void SetModified(bool modified);

    // Counts the groups and variables added, deleted, moved, re-laid out or
    // retyped here, so that a view knows when what it shows may be gone.
    int Changes() const;

    int Count() const { return int(FGroups.size()); }
    TIECGlobalVariables *GetItem(int index) const { return FGroups.at(size_t(index)).get(); }
    int IndexOf(const TIECGlobalVariables *group) const;

    void DestroyVariables();
    // A new group appended with a new id and node id 0.
    TIECGlobalVariables *AddVariables(int length, uint32_t initialAddress, int rack, int slot, const QString &prefix,
                                      bool isFree, int varLength);
    void DeleteGlobalVariables(TIECGlobalVariables *group);
    int GenerateGlobalVariablesId() const;
    int GetSize() const;
    // The last variable of any group with exactly that IEC name.
    TIECGlobalVariable *FindVariable(const QString &iecName) const;
    // The last group with exactly these values.
    TIECGlobalVariables *FindGlobalVariables(const QString &prefix, int slot, int nodeId, int rack) const;
    // The first group with exactly that prefix.
    TIECGlobalVariables *FindGlobalVariables(const QString &prefix) const;
    TIECGlobalVariables *FindGlobalVariables(int id) const;
    // Shows each description in the current language, always translated from
    // its source text so a switch back finds the original again.
    void Translate();
    void RefreshVariablesOfType(const TIECDataType *type);
    void DeleteVariablesOfType(const TIECDataType *type, const std::function<void(const TIECReference *)> &forget);

    // The build's checks of the variables, logged for the controller; false
    // when an error was logged. The Modbus range warnings follow the
    // configuration's compiler warnings switch, or modbusCheck.
    // controllerName: the controller its messages name.
    bool CheckGlobalVars(const QString &controllerName);
    bool CheckGlobalVars(const QString &controllerName, bool modbusCheck);
    // Whether the groups' working lengths fit; the failure's text in Msg.
    bool ValidateChange();
    // Applies the working lengths and lays the groups out one after another.
    bool MakeChange();
    // Default names, descriptions and attributes from a family document.
    void LoadDescriptions(const QString &fileName);
    // Places the group right after its predecessor.
    void DiscoverGlobalVarsAdd(TIECGlobalVariables *group);

    // The memory-area document in the project archive.
    void GetAsXmlStream(const QString &folder, const QString &entryName, TArchive &archive, const QString &prefix);
    void SetFromXmlStream(const QString &entryName, bool mandatory, bool discoverAddresses, bool loadDataTypes,
                          TArchive &archive, const QString &prefix);
    // The same document without an archive.
    QByteArray GetAsXmlText();
    void SetFromXmlDocument(const QByteArray &document, bool discoverAddresses, bool loadDataTypes,
                            const QString &prefix);

private:
    TIECGlobalVariables *GroupForDocument(const TXmlRecord &node, bool discoverAddresses);

    // A description's source text and the translation last shown for it.
    struct TShownDescription {
        QString Source;
        QString Shown;
    };

    bool FModified = true;
    int FChanges = 0;
    std::vector<std::unique_ptr<TIECGlobalVariables>> FGroups;
    // Keyed by variable; a text that no longer matches what was shown
    // (a variable replaced or edited since) becomes the new source.
    QHash<const TIECGlobalVariable *, TShownDescription> FDescriptions;
};
