/*
 * Creates the collections that hold the content of one EDS file, and replaces the PDOs of a node
 * by copies of them.
 */
#include "hardware/canopen/EdsMap.h"

#include "hardware/canopen/NetRemoteCan.h"

TEdsMap::TEdsMap()
    : FPDOCollection(std::make_unique<TPDOCollection>()), FSDOCollection(std::make_unique<TSDOCollection>()),
      FEnabledPDO(std::make_unique<TPDO>(QString(), 0))
{
}

TEdsMap::~TEdsMap() = default;

void TEdsMap::ClonePDOsTo(TNetRemoteCan &node, bool createVariables) const
{
    TPDOCollection &pdos = *node.PDOCollection();
    // The node's earlier PDOs go first, so pointers to them must not be used after this call.
    pdos.Clear();
    for (int i = 0; i < FPDOCollection->CountReceive(); ++i) {
        const TPDO &pdo = *FPDOCollection->GetReceivePDO(i);
        pdos.AddPdoRec(pdo.Name, pdo.Index)->CopyFrom(pdo);
    }
    for (int i = 0; i < FPDOCollection->CountSend(); ++i) {
        const TPDO &pdo = *FPDOCollection->GetSendPDO(i);
        pdos.AddPdoSend(pdo.Name, pdo.Index)->CopyFrom(pdo);
    }
    // Runs after both loops, when the new PDOs are complete.
    if (createVariables)
        node.CreateVariables(nullptr);
}
