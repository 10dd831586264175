#pragma once

#include "model/iec/IECDirection.h"
#include "model/library/ParameterDefinition.h"

#include <QString>
#include <memory>
#include <vector>

class TAvailableBlock;
class TTag; // a supervision tag while online

// One pin of a function or function-block box with its operand.
class TLadderConnector {
public:
    QString FVarName; // empty when unconnected
    QString FParamName;
    TIECDirection FParamDirection = dirNone;
    TParameterDefinition *FParameter = nullptr;
    TTag *FTag = nullptr;
    bool FIsMultiple = false;
    bool FAcceptNull = false;
    TSystemObjectType FSystemObjectType = sobjNone;

    // The operand as the compiler reads it: system objects prefixed, "null"
    // for an accepted empty one, "????" for a missing one, and every blank
    // turned into the character of code 2 so that blanks only separate the
    // parts of a box's text.
    QString OperandText() const;
};

// The pins of a box in parameter order.
class TLadderConnectors {
public:
    int FLeftParamsWidth = 1;
    int FRightParamsWidth = 1;

    TLadderConnector *Add(const QString &paramName, const QString &varName, TIECDirection direction);
    // Exact comparison of the parameter name.
    TLadderConnector *Find(const QString &paramName) const;
    void DeleteConnector(const TLadderConnector *connector);
    int GetConnectorsCount(TIECDirection direction) const;
    TLadderConnector *GetLastMultiple() const;
    int IndexOf(const TLadderConnector *connector) const;
    // One more repeated group after the last repeated connector, named from
    // the prototype's repeated definitions and numbered from their initial
    // index.
    void AddMultiple(const TAvailableBlock &prototype, const QString &varName, int groupSize);
    // Removes the last count groups of repeated connectors.
    void DeleteMultiple(int count, int groupSize);
    void Move(int from, int to);
    void Clear() { FItems.clear(); }
    int Count() const { return int(FItems.size()); }
    TLadderConnector *Items(int index) const { return FItems.at(size_t(index)).get(); }

private:
    TLadderConnector *Insert(int index, const QString &paramName, const QString &varName, TIECDirection direction);

    std::vector<std::unique_ptr<TLadderConnector>> FItems;
};
