#pragma once

#include "ladder/elements/LadderBlock.h"
#include "ladder/elements/LadderConnector.h"
#include "model/iec/IECDataType.h"
#include "model/library/Library.h"

#include <functional>
#include <vector>

class TXmlRecord;

class TAvailableBlock;

// The pixel width of a text in the ladder's font.
using TTextWidth = std::function<int(const QString &)>;

// A function or function-block box: a block of the libraries or of the
// application, with one connector per pin.
class TLadderComplexBlock : public TLadderBlock {
public:
    using TLadderBlock::TLadderBlock;

    TAvailableBlock *Block = nullptr; // the prototype; nullptr while unbound
    QString Name;
    TScope Scope = scLibrary;
    QString LocationName;
    TLadderConnectors Connectors;
    bool AutoEnable = false; // the connectors include EN and ENO
    QString EnableIn;
    QString EnableOut;
    TLibraryOwner Owner = loSystem;
    // Cleared when the connectors were rebuilt from the prototype or no
    // longer match it, until the user confirms the box.
    bool Validated = true;

    // Columns of the box's body, without its parameter-name areas.
    int CalcWidth(const QString &topName, const TTextWidth &textWidth, int cellWidth) const;
    // Rebuilds the connectors after the prototype changed, keeping the
    // operands. Raises K7Exception when the prototype is gone.
    void AdjustInstanceToPrototype();
    // Compares the connectors with the prototype's pins and binds the
    // prototype when they match. Raises K7Exception when the prototype is
    // gone or differs.
    void ValidatePrototype(bool &prototypeExists);
    // The pin that connector number `index` stands for, or nullptr.
    TParameterDefinition *GetDefinition(int index) const;

    void Clone(const TLadderBlock &source) override;
    void WriteContent(TXmlWriter &writer) const override;
    void ReadContent(const TBlockRecord &block, TSaveState &context) override;

protected:
    // The box's text: the head, then " (", every operand and " )".
    QString BoxText(const QString &head) const;
    void WriteHead(TXmlWriter &writer) const;
    void WriteTail(TXmlWriter &writer) const;
    void ReadHead(const TXmlRecord &block);
    void ReadTail(const TXmlRecord &block);
    // The library block of that name and scope, in any location.
    TAvailableBlock *FindStoredPrototype() const;
    // Reads the connectors of a box whose prototype is not loaded.
    void ReadUnboundConnectors(const std::vector<TXmlRecord> &connectors);
};

class TLadderFunction : public TLadderComplexBlock {
public:
    TLadderFunction() : TLadderComplexBlock(lbsFunction) {}
    QString ToString() const override;
    void ReadContent(const TBlockRecord &block, TSaveState &context) override;
};

class TLadderFunctionBlock : public TLadderComplexBlock {
public:
    TLadderFunctionBlock() : TLadderComplexBlock(lbsFunctionBlock) {}

    QString InstanceName;
    int InstanceIndex = -1; // -1 for a user function block
    int MaximumId = -1;
    QString Guid;

    QString ToString() const override;
    void Clone(const TLadderBlock &source) override;
    void WriteContent(TXmlWriter &writer) const override;
    void ReadContent(const TBlockRecord &block, TSaveState &context) override;
};

// The element as a box, or as a function-block box; nullptr for any other
// element. Told by the style, which only these classes carry: the build
// asks it of every element of every rung.
inline bool IsBoxStyle(TLadderBlockStyle style)
{
    return style == lbsFunction || style == lbsFunctionBlock;
}
inline TLadderComplexBlock *AsComplexBlock(TLadderBlock *element)
{
    return element && IsBoxStyle(element->Style()) ? static_cast<TLadderComplexBlock *>(element) : nullptr;
}
inline const TLadderComplexBlock *AsComplexBlock(const TLadderBlock *element)
{
    return element && IsBoxStyle(element->Style()) ? static_cast<const TLadderComplexBlock *>(element) : nullptr;
}
inline const TLadderFunctionBlock *AsFunctionBlock(const TLadderBlock *element)
{
    return element && element->Style() == lbsFunctionBlock ? static_cast<const TLadderFunctionBlock *>(element)
                                                           : nullptr;
}
