#include "hardware/canopen/EdsMap.h"

#include "hardware/canopen/NetRemoteCan.h"

TEdsMap::TEdsMap()
    : FPDOCollection(std::make_unique<TPDOCollection>()), FSDOCollection(std::make_unique<TSDOCollection>()),
      FEnabledPDO(std::make_unique<TPDO>(QString(), 0))
{
}

TEdsMap::~TEdsMap() = default;

namespace {

void CopyPDO(const TPDO &from, TPDO &to)
{
    to.Enabled = from.Enabled;
    for (int k = 0; k < from.GetCount(); ++k) {
        const TPDOMapping *source = from.GetItem(k);
        TPDOMapping *mapping = to.AddPdoMapping(source->Name, source->Index, source->BitLength, source->SubIndex);
        mapping->AccessType = source->AccessType;
        mapping->DataType = source->DataType;
        mapping->DefaultValue = source->DefaultValue;
        mapping->HasDefaultValue = source->HasDefaultValue;
    }
}

} // namespace

void TEdsMap::ClonePDOsTo(TNetRemoteCan &node, bool createVariables) const
{
    TPDOCollection &pdos = *node.PDOCollection();
    pdos.Clear();
    for (int i = 0; i < FPDOCollection->CountReceive(); ++i) {
        const TPDO &pdo = *FPDOCollection->GetReceivePDO(i);
        CopyPDO(pdo, *pdos.AddPdoRec(pdo.Name, pdo.Index));
    }
    for (int i = 0; i < FPDOCollection->CountSend(); ++i) {
        const TPDO &pdo = *FPDOCollection->GetSendPDO(i);
        CopyPDO(pdo, *pdos.AddPdoSend(pdo.Name, pdo.Index));
    }
    if (createVariables)
        node.CreateVariables(nullptr);
}
