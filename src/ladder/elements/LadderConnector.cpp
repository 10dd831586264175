/*
 * Keeps the pins of a box in an owned, ordered list and turns a pin's operand into compiler text.
 * New pins enter through one function that hands back a pointer while the list keeps ownership.
 * Repeated pins are handled in groups: the number already present gives the next group's number,
 * and removal works from the end, so the latest group goes first.
 */
#include "ladder/elements/LadderConnector.h"

#include "ladder/elements/LadderBlockStyle.h"
#include "model/library/AvailableBlock.h"

#include <algorithm>

QString TLadderConnector::OperandText() const
{
    QString text;
    if (!FVarName.isEmpty()) {
        if (FSystemObjectType == sobjCanDevice)
            text = QStringLiteral("_**sysobj_candevice_");
        else if (FSystemObjectType == sobjCanNetwork)
            text = QStringLiteral("_**sysobj_cannetwork_");
        text += FVarName;
    } else
        text = FAcceptNull ? QStringLiteral("null") : QString::fromLatin1(EmptyOperand);
    // Done last so that it covers the text of either branch: "my var" keeps its six characters,
    // the third being code 2.
    return text.replace(QChar(' '), QChar(2));
}

TLadderConnector *TLadderConnectors::Insert(int index, const QString &paramName, const QString &varName,
                                            TIECDirection direction)
{
    auto connector = std::make_unique<TLadderConnector>();
    connector->FParamName = paramName;
    connector->FVarName = varName;
    connector->FParamDirection = direction;
    // An index equal to Count() appends. Each connector is its own allocation, so pointers handed
    // out earlier stay valid while the vector shifts.
    return FItems.insert(FItems.begin() + index, std::move(connector))->get();
}

TLadderConnector *TLadderConnectors::Add(const QString &paramName, const QString &varName, TIECDirection direction)
{
    return Insert(Count(), paramName, varName, direction);
}

TLadderConnector *TLadderConnectors::Find(const QString &paramName) const
{
    for (const auto &connector : FItems)
        if (connector->FParamName == paramName)
            return connector.get();
    return nullptr;
}

int TLadderConnectors::IndexOf(const TLadderConnector *connector) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i) == connector)
            return i;
    return -1;
}

void TLadderConnectors::DeleteConnector(const TLadderConnector *connector)
{
    // A pointer that is not in the list changes nothing. A match destroys the connector, so the
    // caller must not use the pointer afterwards.
    const int index = IndexOf(connector);
    if (index >= 0)
        FItems.erase(FItems.begin() + index);
}

int TLadderConnectors::GetConnectorsCount(TIECDirection direction) const
{
    return int(std::count_if(FItems.begin(), FItems.end(),
                             [&](const auto &connector) { return connector->FParamDirection == direction; }));
}

TLadderConnector *TLadderConnectors::GetLastMultiple() const
{
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        if ((*it)->FIsMultiple)
            return it->get();
    return nullptr;
}

void TLadderConnectors::AddMultiple(const TAvailableBlock &prototype, const QString &varName, int groupSize)
{
    const int multiples =
        int(std::count_if(FItems.begin(), FItems.end(), [](const auto &connector) { return connector->FIsMultiple; }));
    const TLadderConnector *last = GetLastMultiple();
    // Without a repeated pin there is no position or direction to go by, and a group size of zero
    // would divide by zero below.
    if (!last || groupSize <= 0)
        return;
    // Four repeated pins in groups of two give group 2; with an initial index of 1, "IN#" then
    // becomes "IN3".
    const int group = multiples / groupSize;
    const TIECDirection direction = last->FParamDirection;
    int position = IndexOf(last);
    for (int i = 0; prototype.Params && i < prototype.Params->DefinitionCount(); ++i) {
        const TParameterDefinition *definition = prototype.Params->Definition(i);
        if (!definition->FMultiple)
            continue;
        // Numbered as the groups made with the box: from the initial index.
        QString name = definition->FName;
        const int hash = name.indexOf('#');
        if (hash >= 0)
            name.replace(hash, 1, QString::number(definition->FInitialIndex + group));
        TLadderConnector *connector = Insert(++position, name, varName, direction);
        connector->FIsMultiple = true;
        connector->FSystemObjectType = definition->FSystemObjectType;
    }
}

void TLadderConnectors::DeleteMultiple(int count, int groupSize)
{
    // Two groups of two take off up to four pins; once no repeated pin is left, the remaining
    // turns do nothing.
    for (int i = count * groupSize; i > 0; --i)
        if (const TLadderConnector *last = GetLastMultiple())
            DeleteConnector(last);
}

void TLadderConnectors::Move(int from, int to)
{
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to)
        return;
    auto connector = std::move(FItems[size_t(from)]);
    FItems.erase(FItems.begin() + from);
    // The list is one shorter here, so the pin ends at exactly index `to`: A B C D moved from 0 to
    // 2 gives B C A D.
    FItems.insert(FItems.begin() + to, std::move(connector));
}
