#pragma once

#include "model/iec/IECDataType.h"
#include "model/library/InterfaceParameters.h"
#include "model/library/Library.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class TFunctionGroup;
class TIECParameters;

enum TBlockKind { bkFunction, bkFunctionBlock, bkNone };

// How a block's EN/ENO enabling is chosen in the ladder.
enum TLadderEnabling { laeAuto, laeDefined, laeUserChoice };

// A negative maximum means no limit. Every rule that compares an instance
// count with a block's maximum asks here.
inline bool IsUnlimited(int maximum)
{
    return maximum < 0;
}
inline bool IsMaximumReached(int maximum, int count)
{
    return !IsUnlimited(maximum) && count >= maximum;
}

// The instance indexes in use, shared by the function blocks counted
// together.
using TInstanceIndexList = std::vector<int>;

// An instruction a ladder program can call: a library function or function
// block, or a user function or function block of the application.
class TAvailableBlock {
public:
    TAvailableBlock();
    ~TAvailableBlock();
    TAvailableBlock(const TAvailableBlock &) = delete;
    TAvailableBlock &operator=(const TAvailableBlock &) = delete;

    bool FSpecialBuild = false;
    std::optional<QStringList> FSpecialBuildTags; // name=value lines
    bool FAcceptConstant = false;
    int FConstantBytes = 2;
    bool FHasENOVariable = true;
    QString FHelp; // translated
    TLadderEnabling FAutoEnable = laeAuto;
    QString FEnableIn;
    QString FEnableOut;
    int FMaximum = -1; // negative: no limit (see IsMaximumReached)
    int FMaximumId = -1;
    std::optional<QStringList> FExclusiveList;
    std::optional<QStringList> FClientList;
    // Function blocks only; shared with other blocks of the same maximum id.
    std::shared_ptr<TInstanceIndexList> FIndexList;
    bool FListIsInOtherBlock = false;
    TBlockKind Kind = bkNone;
    QString Name;
    TScope Scope = scLibrary;
    QString LocationName;
    TLibraryOwner Owner = loSystem;
    TFunctionGroup *Group = nullptr;
    QString Description; // translated
    std::unique_ptr<TInterfaceParameters> Params;

    // The untranslated texts, kept to translate again after a language change.
    QString FHelpSource;
    QString FDescriptionSource;

    bool HasMaximum() const { return !IsUnlimited(FMaximum); }
    // The smallest index from 1 up not in use.
    int GetFreeIndex();
    bool AddInstanceIndex(int index);
    bool HasInstanceIndex(int index) const;
    // A shared list is emptied for every block sharing it.
    void ClearInstanceIndexList();
    // Rebuilds the interface of a user block from its POU's parameters.
    void ConvertIECParameter(const TIECParameters &parameters);
    TParameterDefinition *GetMultipleParameterDefinition() const;
    bool HasMultipleParameter() const { return GetMultipleParameterDefinition() != nullptr; }
    int GetParamTypeCount(TIECDirection direction) const;
    void Translate();
};
