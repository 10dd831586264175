#pragma once

// Ordinals of these enumerations are stored in the code document: never
// reorder.

enum TLadderBlockStyle {
    lbsContact,
    lbsCoil,
    lbsFunction,
    lbsFunctionBlock,
    lbsGenericBlock,
    lbsNode,
    lbsCompound,
    lbsJump,
    lbsCall,
    lbsReturn
};

enum TIECContactStyle { csOpenContact, csClosedContact, csPositiveTransitionContact, csNegativeTransitionContact };

enum TIECCoilStyle {
    csCoil,
    csNegatedCoil,
    csSetCoil,
    csResetCoil,
    csPositiveTransitionCoil,
    csNegativeTransitionCoil,
    csRetentiveCoil,
    csSetRetentiveCoil,
    csResetRetentiveCoil,
    csSetResetCoil
};

// The text of an operand that is not given yet.
inline constexpr const char *EmptyOperand = "????";
