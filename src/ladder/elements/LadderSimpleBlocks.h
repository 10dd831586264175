#pragma once

#include "ladder/elements/LadderBlock.h"

// The supervision tag of an operand while online; owned by the supervision.
class TTag;

// An element with one operand.
class TLadderSimpleBlock : public TLadderBlock {
public:
    using TLadderBlock::TLadderBlock;

    TTag *FTag = nullptr; // nullptr offline
    QString Variable;
};

class TLadderContact : public TLadderSimpleBlock {
public:
    TLadderContact() : TLadderSimpleBlock(lbsContact) { Variable = EmptyOperand; }
    TIECContactStyle ContactStyle = csOpenContact;

    QString ToString() const override;
    void Clone(const TLadderBlock &source) override;
    void WriteContent(TXmlWriter &writer) const override;
    void ReadContent(const TBlockRecord &block) override;
};

class TLadderCoil : public TLadderSimpleBlock {
public:
    TLadderCoil() : TLadderSimpleBlock(lbsCoil) { Variable = EmptyOperand; }
    TIECCoilStyle CoilStyle = csCoil;

    QString ToString() const override;
    void Clone(const TLadderBlock &source) override;
    void WriteContent(TXmlWriter &writer) const override;
    void ReadContent(const TBlockRecord &block) override;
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
    QString FLabelName = EmptyOperand;

    QString ToString() const override;
    void Clone(const TLadderBlock &source) override;
    void WriteContent(TXmlWriter &writer) const override;
    void ReadContent(const TBlockRecord &block) override;
};

class TLadderCall : public TLadderSimpleBlock {
public:
    TLadderCall() : TLadderSimpleBlock(lbsCall) {}
    QString FPouName = EmptyOperand;

    QString ToString() const override;
    void Clone(const TLadderBlock &source) override;
    void WriteContent(TXmlWriter &writer) const override;
    void ReadContent(const TBlockRecord &block) override;
};

class TLadderReturn : public TLadderSimpleBlock {
public:
    TLadderReturn() : TLadderSimpleBlock(lbsReturn) {}
    QString ToString() const override { return QStringLiteral("return"); }
    void Clone(const TLadderBlock &) override {}
};

// An operand as the compiler reads it: "????" when empty.
QString OperandText(const QString &operand);
