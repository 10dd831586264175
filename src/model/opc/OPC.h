#pragma once

#include "model/opc/OPCGroup.h"
#include "model/opc/OPCItem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class IControllerHost;
class TController;

// A controller's OPC configuration: the groups of global variables that the
// build lists in the tag file for an OPC server, each polled at its own rate,
// and the two switches that say where the tag file goes. Stored in the
// project archive as the document "<controller>.opc.xml". Owns its groups
// and its top-level items.
class TOPC {
public:
    explicit TOPC(TController *controller);
    ~TOPC();
    TOPC(const TOPC &) = delete;
    TOPC &operator=(const TOPC &) = delete;

    int GroupCount() const { return int(FGroups.size()); }
    TOPCGroup *GetGroup(int index) const { return FGroups.at(size_t(index)).get(); }
    int ItemCount() const { return int(FItems.size()); }
    TOPCItem *GetItem(int index) const { return FItems.at(size_t(index)).get(); }

    bool Modified() const { return FModified; }
    void SetModified(bool modified) { FModified = modified; }
    TController *Controller() const { return FController; }
    // Put the tag file into the controller's stored files.
    bool ExportToDevice() const { return FExportToDevice; }
    void SetExportToDevice(bool value) { FExportToDevice = value; }
    // Write the tag file into the project's bin folder.
    bool ExportToFile() const { return FExportToFile; }
    void SetExportToFile(bool value) { FExportToFile = value; }

    // Appends a group named "Group" polled every 1000 ms.
    TOPCGroup *AddGroup();
    // Appends a top-level item naming "Variable Name".
    TOPCItem *AddItem();
    // Remove and free the member when it belongs to the configuration.
    void Delete(TOPCItem *item);
    void Delete(TOPCGroup *group);
    // The first group of exactly that name, or nullptr.
    TOPCGroup *FindGroup(const QString &name) const;
    // Items are not looked up by name: always nullptr.
    TOPCItem *FindItem(const QString &variable) const;
    void ClearGroups();
    void ClearItems();
    // Every item that names the old variable (any letter case) names the
    // new one; marks the configuration modified when one changed.
    void ReplaceVariable(const QString &oldName, const QString &newName);

    // The configuration's document; clears Modified (the caller stores it).
    QByteArray GetAsXmlStream();
    // Appends what the document holds. A document of another kind puts
    // "<prefix> OPC data corrupted." into the message window and reads
    // nothing; text that is not XML or a value that is not a number or a
    // Boolean throws K7Exception and reads nothing. Modified is false after.
    void SetFromXmlStream(const QByteArray &xml, const QString &prefix);

    // The lines of the tag file: "<tags>", one tag per item of every group
    // whose variable is a global of the controller with an elementary type,
    // "</tags>". Every other item of a group is logged as an error of the
    // controller and makes the result false; top-level items are not
    // exported. The build writes the lines only when the result is true and
    // an export switch is on.
    bool Build(const IControllerHost &controller, QStringList &lines) const;

private:
    std::vector<std::unique_ptr<TOPCGroup>> FGroups;
    std::vector<std::unique_ptr<TOPCItem>> FItems;
    bool FModified = false;
    TController *FController = nullptr;
    bool FExportToDevice = false;
    bool FExportToFile = false;
};
