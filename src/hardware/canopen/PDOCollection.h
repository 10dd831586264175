#pragma once

#include "hardware/canopen/PDO.h"

#include <memory>
#include <vector>

// A node's receive PDOs (data the master sends to the node) and transmit
// PDOs (data the node sends to the master), each list in order.
class TPDOCollection {
public:
    // Kept and stored with the node; nothing else reads them.
    int MaxReceive = 4;
    int MaxSend = 4;

    int CountReceive() const { return int(FReceive.size()); }
    int CountSend() const { return int(FSend.size()); }
    TPDO *GetReceivePDO(int index) const { return FReceive.at(size_t(index)).get(); }
    TPDO *GetSendPDO(int index) const { return FSend.at(size_t(index)).get(); }

    TPDO *AddPdoRec(const QString &name, int index);
    TPDO *AddPdoSend(const QString &name, int index);
    // The first PDO of that list with that index, enabled or not.
    TPDO *FindReceivePDO(int index) const;
    TPDO *FindSendPDO(int index) const;
    void Clear();
    // A copy of every PDO with its settings and mappings.
    std::unique_ptr<TPDOCollection> Clone() const;

private:
    std::vector<std::unique_ptr<TPDO>> FReceive;
    std::vector<std::unique_ptr<TPDO>> FSend;
};
