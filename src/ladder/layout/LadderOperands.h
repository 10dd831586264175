#pragma once

#include <QString>

class TLadderConnector;

// The colour role of an operand as drawn.
enum class TOperandColor { Standard, Variable, Constant, Error };

// An operand as the editor shows it: the text and its colour role.
struct TOperandDisplay {
    QString Text;
    TOperandColor Color = TOperandColor::Standard;
};

// Turns an operand into its display text and colour. The editor resolves
// operands against its POU; geometry tests take them as they stand. The
// connector is nullptr for the operand of a contact, coil, jump or call.
class ILadderOperands {
public:
    virtual ~ILadderOperands() = default;
    virtual TOperandDisplay Display(const QString &text, const TLadderConnector *connector) const = 0;
};

// Shows every operand as it stands, in the standard colour.
class TPlainOperands : public ILadderOperands {
public:
    TOperandDisplay Display(const QString &text, const TLadderConnector *) const override { return {text}; }
};
