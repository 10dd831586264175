#pragma once

#include "ladder/elements/LadderBlock.h"

// The supervision tag of an operand while online; owned by the supervision.
class TTag;

// EmptyOperand's text in a string that shares static data: every new
// element starts with it, and reading a document replaces it at once, so
// it must cost no allocation.
inline QString EmptyOperandText()
{
    return QStringLiteral("????");
}

// An element with one operand.
class TLadderSimpleBlock : public TLadderBlock {
public:
    using TLadderBlock::TLadderBlock;

    TTag *FTag = nullptr; // nullptr offline
    QString Variable;
};

class TLadderContact : public TLadderSimpleBlock {
public:
    TLadderContact() : TLadderSimpleBlock(lbsContact) { Variable = EmptyOperandText(); }
    TIECContactStyle ContactStyle = csOpenContact;
    static constexpr int StyleCount = csNegativeTransitionContact + 1;

    // The word that names the style in the element's text.
    static QLatin1StringView StyleWord(int style);

    QString ToString() const override;
    void AppendString(QString &text, QLatin1StringView prefix) const override;
    void Clone(const TLadderBlock &source) override;
    void WriteContent(TXmlWriter &writer) const override;
    void ReadContent(const TBlockRecord &block, TSaveState &context) override;
};

class TLadderCoil : public TLadderSimpleBlock {
public:
    TLadderCoil() : TLadderSimpleBlock(lbsCoil) { Variable = EmptyOperandText(); }
    TIECCoilStyle CoilStyle = csCoil;
    static constexpr int StyleCount = csSetResetCoil + 1;

    // The word that names the style in the element's text.
    static QLatin1StringView StyleWord(int style);

    QString ToString() const override;
    void AppendString(QString &text, QLatin1StringView prefix) const override;
    void Clone(const TLadderBlock &source) override;
    void WriteContent(TXmlWriter &writer) const override;
    void ReadContent(const TBlockRecord &block, TSaveState &context) override;
};

// The open end of a branch that is not closed yet.
class TLadderNode : public TLadderSimpleBlock {
public:
    TLadderNode() : TLadderSimpleBlock(lbsNode) {}
    QString ToString() const override { return QStringLiteral("node"); }
    void Clone(const TLadderBlock &) override {}
};

class TLadderJump : public TLadderSimpleBlock {
public:
    TLadderJump() : TLadderSimpleBlock(lbsJump) {}
    QString FLabelName = EmptyOperandText();

    QString ToString() const override;
    void Clone(const TLadderBlock &source) override;
    void WriteContent(TXmlWriter &writer) const override;
    void ReadContent(const TBlockRecord &block, TSaveState &context) override;
};

class TLadderCall : public TLadderSimpleBlock {
public:
    TLadderCall() : TLadderSimpleBlock(lbsCall) {}
    QString FPouName = EmptyOperandText();

    QString ToString() const override;
    void Clone(const TLadderBlock &source) override;
    void WriteContent(TXmlWriter &writer) const override;
    void ReadContent(const TBlockRecord &block, TSaveState &context) override;
};

class TLadderReturn : public TLadderSimpleBlock {
public:
    TLadderReturn() : TLadderSimpleBlock(lbsReturn) {}
    QString ToString() const override { return QStringLiteral("return"); }
    void Clone(const TLadderBlock &) override {}
};

// An operand as the compiler reads it: "????" when empty.
QString OperandText(const QString &operand);
