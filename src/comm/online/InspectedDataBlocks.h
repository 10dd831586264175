#pragma once

#include "model/pou/DataBlockLayout.h"

#include <cstdint>
#include <map>
#include <memory>

class TBuildResult;
class TController;
class TPOU;

// Which data block the online views read a POU's parameters and locals
// in. Go Inside picks an instance of a function or function block; that
// choice holds while the build it was made on is the controller's last,
// and otherwise the views read where that build placed the POU last.
class TInspectedDataBlocks {
public:
    explicit TInspectedDataBlocks(const TController &controller) : FController(controller) {}

    // Go Inside: the instance whose data block starts at that address.
    void Inspect(const TPOU &pou, uint32_t dataBlock);
    // The layout at the chosen or last placed data block, from the
    // declarations as they are now; empty (every reference answers its
    // own address) when the last build placed the POU nowhere.
    TDataBlockLayout Of(const TPOU &pou) const;
    // The POU is about to be deleted: its choice goes with it.
    void Forget(const TPOU *pou) { FChosen.erase(pou); }

private:
    const TController &FController;
    std::weak_ptr<const TBuildResult> FChosenOn;
    std::map<const TPOU *, uint32_t> FChosen;
};
