#pragma once

#include "model/globals/MemoryArea.h"

#include <QString>
#include <vector>

class TController;
class TDevice;
class TNetRemote;
class TIECGlobalVariables;

// An entry of the global-variables window's second list: a device (I/O), a
// remote node (Remote I/O) or a group (System, User), with the variable
// groups its rows come from.
struct TGlobalEntry {
    QString Text;
    TDevice *Device = nullptr;
    TNetRemote *Remote = nullptr;
    // The device's groups in order, the node's group, or the group.
    std::vector<TIECGlobalVariables *> Groups;

    TIECGlobalVariables *FirstGroup() const { return Groups.empty() ? nullptr : Groups.front(); }
};

// The second list for an area of the controller.
std::vector<TGlobalEntry> GlobalEntries(const TController &controller, TGlobalMemGroup area);
// The caption of the second list's label.
QString GlobalEntriesCaption(TGlobalMemGroup area);
// The first entry whose groups include the group; -1 when none.
int GlobalEntryOf(const std::vector<TGlobalEntry> &entries, const TIECGlobalVariables *group);
