/*
 * Implements what functions and function blocks share as boxes: pins, prototype, compiler text and
 * storage. A box's pins are described twice, by its own Connectors and by the parameter
 * definitions of the prototype in Block. Reading looks the prototype up by stored name and scope,
 * and keeps the connectors as stored when there is none. Later, ValidatePrototype compares both
 * descriptions and binds the box, while AdjustInstanceToPrototype rebuilds the connectors and
 * carries the operands over. GetDefinition leads from a connector back to its definition and gives
 * nothing until Block is set.
 */
#include "ladder/elements/LadderComplexBlock.h"

#include "ladder/elements/BlockRecord.h"
#include "ladder/elements/BlockXml.h"
#include "ladder/rungs/Rung.h"
#include "model/archive/SaveState.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/SystemLibraries.h"
#include "model/services/NewGuid.h"
#include "model/xml/XmlWriter.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QStringList>

using namespace BlockXml;

namespace {

int DefinitionCount(const TAvailableBlock &prototype)
{
    return prototype.Params ? prototype.Params->DefinitionCount() : 0;
}

TParameterDefinition *DefinitionAt(const TAvailableBlock &prototype, int index)
{
    // An index out of range, or a prototype without parameters, gives nullptr, so GetDefinition
    // can pass computed indexes unchecked.
    return index >= 0 && index < DefinitionCount(prototype) ? prototype.Params->Definition(index) : nullptr;
}

TParameterDefinition *DefinitionNamed(const TAvailableBlock &prototype, const QString &name)
{
    return prototype.Params ? prototype.Params->GetDefinition(name) : nullptr;
}

// An application block first, then a library block.
TAvailableBlock *RequirePrototype(const QString &name)
{
    TAvailableBlocks *blocks = AvailableBlocks();
    TAvailableBlock *prototype = nullptr;
    if (blocks) {
        prototype = blocks->Find(name, scApplication, QStringLiteral("APPLICATION"));
        if (!prototype)
            prototype = blocks->Find(name, scLibrary, QString());
    }
    // A missing list of blocks ends here too, so callers can use the result without a null check.
    if (!prototype)
        throw K7Exception(Format(_("Function/FB %s prototype not found"), {name}));
    return prototype;
}

QString ConnectorNames(const TLadderConnectors &connectors)
{
    QStringList names;
    for (int i = 0; i < connectors.Count(); ++i)
        names << connectors.Items(i)->FParamName;
    return names.join('/');
}

QString DefinitionNames(const TAvailableBlock &prototype)
{
    QStringList names;
    for (int i = 0; i < DefinitionCount(prototype); ++i)
        names << prototype.Params->Definition(i)->FName;
    return names.join('/');
}

bool MatchesDefinitions(const TLadderConnectors &connectors, const TAvailableBlock &prototype)
{
    // Equal counts keep Definition(i) in range below, and with no parameters at all the loop does
    // not run.
    if (connectors.Count() != DefinitionCount(prototype))
        return false;
    // Compared position by position: the same pins in another order do not match.
    for (int i = 0; i < connectors.Count(); ++i) {
        const TLadderConnector *connector = connectors.Items(i);
        const TParameterDefinition *definition = prototype.Params->Definition(i);
        if (connector->FParamName != definition->FName || connector->FParamDirection != definition->FDirection)
            return false;
    }
    return true;
}

void CarryOperands(const TLadderConnectors &from, TLadderConnectors &to)
{
    // With equal numbers of inputs and outputs, operands go by position, so a renamed pin keeps
    // its operand. Otherwise they go by name.
    const bool sameShape = from.GetConnectorsCount(dirIn) == to.GetConnectorsCount(dirIn) &&
                           from.GetConnectorsCount(dirOut) == to.GetConnectorsCount(dirOut);
    for (int i = 0; i < to.Count(); ++i) {
        TLadderConnector *target = to.Items(i);
        const TLadderConnector *source =
            sameShape ? (i < from.Count() ? from.Items(i) : nullptr) : from.Find(target->FParamName);
        if (source)
            target->FVarName = source->FVarName;
        else if (i < from.Count())
            target->FVarName = from.Items(i)->FVarName;
    }
}

// These names must agree with ConnectorFields in BlockRecord.cpp and with the readers below, or a
// saved value is not found again.
void WriteConnector(TXmlWriter &writer, const TLadderConnector &connector)
{
    writer.Start(u"connector");
    writer.Text(u"param_name", connector.FParamName);
    writer.Integer(u"param_direction", connector.FParamDirection);
    writer.Text(u"var_name", connector.FVarName);
    writer.Boolean(u"multiple", connector.FIsMultiple);
    writer.Boolean(u"null", connector.FAcceptNull);
    writer.Integer(u"systemObject", connector.FSystemObjectType);
    writer.End();
}

bool HasChild(const TXmlRecord &element, const char *name)
{
    return element.Has(QLatin1StringView(name));
}

// A connector of a box whose prototype is known needs its pin's name and
// direction; one without them is left out.
TLadderConnector *AddBoundConnector(TLadderConnectors &connectors, const TXmlRecord &element)
{
    if (!HasChild(element, "param_name") || !HasChild(element, "param_direction"))
        return nullptr;
    // An ordinal outside 0 to 2 leaves dirNone, and the connector is still added.
    TIECDirection direction = dirNone;
    ReadOrdinal(element, "param_direction", direction, 3);
    TLadderConnector *connector =
        connectors.Add(SharedText(element.Text(QLatin1StringView("param_name"))), QString(), direction);
    ReadName(element, "var_name", connector->FVarName);
    return connector;
}

void ReadSystemObject(const TXmlRecord &element, TLadderConnector &connector)
{
    ReadOrdinal(element, "systemObject", connector.FSystemObjectType, 3);
}

template <class Reader> void ForEachConnector(const std::vector<TXmlRecord> &connectors, Reader read)
{
    for (const TXmlRecord &element : connectors)
        read(element);
}

} // namespace

int TLadderComplexBlock::CalcWidth(const QString &topName, const TTextWidth &textWidth, int cellWidth) const
{
    // With a cell width of 50, a title 88 wide gives 88 + 12 = 100 and so the wide box; one 87
    // wide does not. A pin name may fill its 50 exactly, but 51 widens the box.
    if (textWidth(topName) + 12 >= 2 * cellWidth)
        return 6;
    for (int i = 0; i < Connectors.Count(); ++i)
        if (textWidth(Connectors.Items(i)->FParamName) > cellWidth)
            return 6;
    return 4;
}

void TLadderComplexBlock::AdjustInstanceToPrototype()
{
    // Throws when there is no prototype, before anything in the box has changed.
    const TAvailableBlock *prototype = RequirePrototype(Name);
    // With a repeated parameter the number of connectors belongs to the instance, so the
    // definitions alone cannot rebuild it.
    if (prototype->HasMultipleParameter())
        return;
    TLadderConnectors rebuilt;
    for (int i = 0; i < DefinitionCount(*prototype); ++i) {
        const TParameterDefinition *definition = prototype->Params->Definition(i);
        TLadderConnector *connector = rebuilt.Add(definition->FName, QString(), definition->FDirection);
        // As a new box has them: an optional input stays "null" in the
        // compiler's text and a system object keeps its prefix.
        connector->FAcceptNull = definition->FAcceptNull;
        connector->FSystemObjectType = definition->FSystemObjectType;
    }
    Validated = false;
    // The operands must be taken before the old connectors are replaced. Block is not set here;
    // binding is left to ValidatePrototype.
    CarryOperands(Connectors, rebuilt);
    Connectors = std::move(rebuilt);
}

void TLadderComplexBlock::ValidatePrototype(bool &prototypeExists)
{
    // Set before the lookup, which may throw: a caller that catches the exception sees false for a
    // missing prototype and true for one that merely differs.
    prototypeExists = false;
    TAvailableBlock *prototype = RequirePrototype(Name);
    prototypeExists = true;
    // Such boxes may rightly have another number of connectors than the prototype has definitions,
    // so they are not compared, and Block stays as it was.
    if (prototype->HasMultipleParameter() || prototype->FAutoEnable == laeUserChoice)
        return;
    if (!MatchesDefinitions(Connectors, *prototype)) {
        Validated = false;
        // Both pin lists go into the message, such as IN1/IN2/Q against IN/Q. Directions are not
        // shown, so a difference in direction alone gives equal lists.
        const QString detail =
            _("Instance:") + ConnectorNames(Connectors) + _("  Prototype:") + DefinitionNames(*prototype);
        throw K7Exception(Format(_("Block %s differs from its prototype. %s"), {Name, detail}));
    }
    // Reached only by a matching box; one that differs keeps its former Block.
    Block = prototype;
}

// Finds the definition behind the connector at `index`. The two numberings part when a group of
// pins is repeated or when EN and ENO are not shown.
TParameterDefinition *TLadderComplexBlock::GetDefinition(int index) const
{
    if (!Block || !Block->Params)
        return nullptr;
    const TInterfaceParameters &params = *Block->Params;
    const int c = Connectors.Count();
    if (Block->HasMultipleParameter()) {
        const int m = params.GetFirstMultipleIndex();
        const int p = params.GetMultiplePairsCount();
        const int q = params.GetNotMultipleParamCount();
        // With m = 1 pin before the group, p = 2 pins in it, q = 3 pins outside it and c = 7
        // connectors, this is 7 - 3 + 1 = 5. Connectors 1 to 4 are then two repetitions, and 5 and
        // 6 lead to definitions 3 and 4.
        const int firstAfterGroup = c - q + m;
        if (index < m)
            return DefinitionAt(*Block, index);
        // Each connector after the repeated group has a pin of its own.
        if (index >= firstAfterGroup)
            return DefinitionAt(*Block, m + p + (index - firstAfterGroup));
        // In that example connectors 1 to 4 give definitions 1, 2, 1, 2. The test of p prevents a
        // division by zero.
        return p > 0 ? DefinitionAt(*Block, m + (index - m) % p) : nullptr;
    }
    if (Block->FAutoEnable == laeUserChoice && c < params.DefinitionCount()) {
        // EN and ENO are left out: the first is the second pin, and the
        // outputs skip ENO too.
        int inputs = 0;
        // The count includes EN. For EN, A, B, ENO, Q it is 3, so the connectors 0, 1 and 2 lead
        // to definitions 1, 2 and 4: A, B and Q.
        for (int i = 0; i < params.DefinitionCount(); ++i)
            inputs += params.Definition(i)->FDirection == dirIn;
        if (index == 0)
            return DefinitionAt(*Block, 1);
        return DefinitionAt(*Block, index < inputs - 1 ? index + 1 : index + 2);
    }
    // Here connectors and definitions correspond one to one; an index past the last definition
    // gives nullptr.
    return DefinitionAt(*Block, index);
}

void TLadderComplexBlock::Clone(const TLadderBlock &source)
{
    // The cast is unchecked: the source must be of the same class, as the base class demands.
    const auto &box = static_cast<const TLadderComplexBlock &>(source);
    Block = box.Block;
    Name = box.Name;
    Scope = box.Scope;
    LocationName = box.LocationName;
    AutoEnable = box.AutoEnable;
    EnableIn = box.EnableIn;
    EnableOut = box.EnableOut;
    Owner = box.Owner;
    // Connectors are appended to those already present, so the target should be a newly created
    // box.
    for (int i = 0; i < box.Connectors.Count(); ++i) {
        const TLadderConnector *from = box.Connectors.Items(i);
        TLadderConnector *to = Connectors.Add(from->FParamName, from->FVarName, from->FParamDirection);
        to->FIsMultiple = from->FIsMultiple;
        to->FAcceptNull = from->FAcceptNull;
        to->FSystemObjectType = from->FSystemObjectType;
    }
}

QString TLadderComplexBlock::BoxText(const QString &head) const
{
    // With the head LIB.ADD and operand texts a and b the result is "LIB.ADD ( a b )"; without
    // connectors it is "LIB.ADD ( )".
    QString text = head + QStringLiteral(" (");
    for (int i = 0; i < Connectors.Count(); ++i)
        text += ' ' + Connectors.Items(i)->OperandText();
    return text + QStringLiteral(" )");
}

// Head and tail are separate so that a function block can write its instance fields between them.
// A new field also needs its name in BlockFields to be read back.
void TLadderComplexBlock::WriteHead(TXmlWriter &writer) const
{
    writer.Text(u"block_name", Name);
    writer.Integer(u"scope", Scope);
    writer.Text(u"location", LocationName);
}

void TLadderComplexBlock::WriteTail(TXmlWriter &writer) const
{
    writer.Boolean(u"auto_enable", AutoEnable);
    writer.Text(u"enable_in", EnableIn);
    writer.Text(u"enable_out", EnableOut);
    writer.Integer(u"owner", Owner);
    // The list is written even when the box has no connectors.
    writer.Start(u"connectors");
    for (int i = 0; i < Connectors.Count(); ++i)
        WriteConnector(writer, *Connectors.Items(i));
    writer.End();
}

void TLadderComplexBlock::WriteContent(TXmlWriter &writer) const
{
    WriteHead(writer);
    WriteTail(writer);
}

void TLadderComplexBlock::ReadHead(const TXmlRecord &block)
{
    ReadName(block, "block_name", Name);
    // Only 0 and 1 are accepted; another number leaves the scope as it is.
    ReadOrdinal(block, "scope", Scope, 2);
    ReadText(block, "location", LocationName);
}

void TLadderComplexBlock::ReadTail(const TXmlRecord &block)
{
    ReadBool(block, "auto_enable", AutoEnable);
    ReadText(block, "enable_in", EnableIn);
    ReadText(block, "enable_out", EnableOut);
    ReadOrdinal(block, "owner", Owner, 2);
}

TAvailableBlock *TLadderComplexBlock::FindStoredPrototype() const
{
    TAvailableBlocks *blocks = AvailableBlocks();
    // Uses Name and Scope, so ReadHead must have run. Unlike RequirePrototype it searches the
    // stored scope only and returns nullptr instead of throwing, which lets reading go on.
    return blocks ? blocks->Find(Name, Scope, QString()) : nullptr;
}

void TLadderComplexBlock::ReadUnboundConnectors(const std::vector<TXmlRecord> &connectors)
{
    ForEachConnector(connectors, [&](const TXmlRecord &element) {
        QString name = QString::fromLatin1(EmptyOperand);
        TIECDirection direction = dirIn;
        ReadName(element, "param_name", name);
        ReadOrdinal(element, "param_direction", direction, 3);
        TLadderConnector *connector = Connectors.Add(name, QString(), direction);
        ReadName(element, "var_name", connector->FVarName);
        ReadSystemObject(element, *connector);
        // Kept although no prototype can check them, so that saving a
        // project whose library is missing loses nothing.
        ReadBool(element, "null", connector->FAcceptNull);
        ReadBool(element, "multiple", connector->FIsMultiple);
    });
}

// Connectors are left to the derived classes, which treat their stored flags differently once the
// prototype is known.
void TLadderComplexBlock::ReadContent(const TBlockRecord &block, TSaveState &)
{
    ReadHead(block.Fields);
    ReadTail(block.Fields);
}

QString TLadderFunction::ToString() const
{
    return BoxText(LocationName + '.' + Name);
}

void TLadderFunction::ReadContent(const TBlockRecord &block, TSaveState &context)
{
    TLadderComplexBlock::ReadContent(block, context);
    const std::vector<TXmlRecord> &connectors = block.Connectors;
    Block = FindStoredPrototype();
    if (!Block) {
        ReadUnboundConnectors(connectors);
        return;
    }
    ForEachConnector(connectors, [&](const TXmlRecord &element) {
        TLadderConnector *connector = AddBoundConnector(Connectors, element);
        if (!connector)
            return;
        ReadBool(element, "null", connector->FAcceptNull);
        ReadSystemObject(element, *connector);
        // The pin is checked against the prototype only when the document gives a value for
        // `multiple`; without one the flag keeps its default.
        if (!ChildElementValue(element, QLatin1StringView("multiple")).isEmpty()) {
            ReadBool(element, "multiple", connector->FIsMultiple);
            TRung::VerifyParameter(*Block, *connector);
        }
    });
}

QString TLadderFunctionBlock::ToString() const
{
    return BoxText(LocationName + '.' + Name + '.' + InstanceName);
}

void TLadderFunctionBlock::Clone(const TLadderBlock &source)
{
    TLadderComplexBlock::Clone(source);
    // The base has copied only the shared part. The copy gets the same instance name and Guid as
    // the source, so a caller wanting a separate instance must change them.
    const auto &box = static_cast<const TLadderFunctionBlock &>(source);
    MaximumId = box.MaximumId;
    InstanceName = box.InstanceName;
    InstanceIndex = box.InstanceIndex;
    Guid = box.Guid;
}

void TLadderFunctionBlock::WriteContent(TXmlWriter &writer) const
{
    WriteHead(writer);
    writer.Text(u"instance_name", InstanceName);
    writer.Text(u"guid", Guid);
    writer.Integer(u"instance_index", InstanceIndex);
    WriteTail(writer);
}

void TLadderFunctionBlock::ReadContent(const TBlockRecord &record, TSaveState &context)
{
    const TXmlRecord &block = record.Fields;
    ReadHead(block);
    ReadText(block, "instance_name", InstanceName);
    ReadInt(block, "instance_index", InstanceIndex);
    ReadText(block, "guid", Guid);
    ReadTail(block);
    // The record is tested rather than the member, because ReadText leaves Guid untouched when the
    // field is missing or empty.
    if (ChildElementValue(block, QLatin1StringView("guid")).isEmpty()) {
        // The next save writes the instances and the code again.
        Guid = NewGuidText();
        context.SetRepairedGuid(true);
    }
    const std::vector<TXmlRecord> &connectors = record.Connectors;
    Block = FindStoredPrototype();
    if (!Block) {
        ReadUnboundConnectors(connectors);
        return;
    }
    // This value is not written with the block, so it is taken from the prototype on reading;
    // without a prototype it stays as it was.
    MaximumId = Block->FMaximumId;
    ForEachConnector(connectors, [&](const TXmlRecord &element) {
        TLadderConnector *connector = AddBoundConnector(Connectors, element);
        if (!connector)
            return;
        ReadBool(element, "multiple", connector->FIsMultiple);
        // The prototype's flags win over the stored ones. Those from the document serve only a pin
        // whose name the prototype does not have.
        if (const TParameterDefinition *definition = DefinitionNamed(*Block, connector->FParamName)) {
            connector->FAcceptNull = definition->FAcceptNull;
            connector->FSystemObjectType = definition->FSystemObjectType;
        } else {
            ReadBool(element, "null", connector->FAcceptNull);
            ReadSystemObject(element, *connector);
        }
    });
}
