#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class QRecursiveMutex;
class TIECReference;
class TLadderBlock;
class TLadderConnector;
class TPOU;
class TPOULadder;
class TTag;

// An operand of the online commands with the scope the dialogs open in:
// nullptr for the global scope, else the editor's POU.
struct TOnlineOperand {
    QString Name;
    TPOU *Scope = nullptr;
};

// An operand the watch window takes, with its global variable.
struct TWatchOperand {
    QString Name;
    const TIECReference *Reference = nullptr;
};

// "Force...": the variable of the contact or coil under the cursor (empty
// for a box), in the global scope when it names a global variable.
TOnlineOperand ForceOperand(const TPOULadder &pou);
// "Set Value...": the contact's or coil's variable, or the operand of the
// box's current pin, in the POU's scope when it is one of its own.
TOnlineOperand SetValueOperand(const TPOULadder &pou, const TLadderConnector *current);
// "Add To Watch": the operands of the element that name global variables
// (a contact's or coil's variable, every pin of a box); others are left out.
std::vector<TWatchOperand> WatchOperands(const TPOULadder &pou, const TLadderBlock *block);

// The contact or coil under the cursor as Alt+F2 and Alt+F3 force it: the
// operand, its variable and where it lives ("GlobalDataBlock" for a global
// variable, else by the POU's kind); no variable when the element is no
// contact or coil or its operand names none. The workbench finds its address
// in the data block it inspects the POU in.
struct TForcedOperand {
    QString Name;
    TIECReference *Reference = nullptr;
    TPOU *Pou = nullptr; // nullptr for a global variable
    QString Location;
};
TForcedOperand ForcedOperand(const TPOULadder &pou);

// "View Style": the online tag of the box's current pin when its operand
// names a variable of INT, UINT, UDINT, WORD or DWORD; nullptr otherwise.
TTag *ViewStyleTag(const TPOULadder &pou, const TLadderConnector *current);

// What a ladder editor asks of the workbench while its controller is online:
// the main window implements it with the watch window and the force and
// set-value dialogs; without one the commands do nothing.
class ILadderOnline {
public:
    virtual ~ILadderOnline() = default;
    // The lock held while the editor paints the online values of the POU:
    // the paint lock of its controller's online session while the
    // controller is online; nullptr while it is not.
    virtual QRecursiveMutex *PaintLock(const TPOULadder &pou) const = 0;
    // The rungs in view changed (scrolled, resized): supervision follows.
    virtual void RefreshOnlineView(TPOULadder &pou) = 0;
    virtual void Force(TPOULadder &pou, const TOnlineOperand &operand) = 0;
    virtual void SetValue(TPOULadder &pou, const TOnlineOperand &operand) = 0;
    virtual void AddToWatch(TPOULadder &pou, const std::vector<TWatchOperand> &operands) = 0;
    // Alt+F2 (TRUE) and Alt+F3 (FALSE) force the operand at once; Alt+F4
    // releases every forced variable of the POU's controller.
    virtual void ForceBoolean(TPOULadder &pou, const TForcedOperand &operand, bool state) = 0;
    virtual void ResetAllForces(TPOULadder &pou) = 0;
    // Where the last build of the POU's controller placed the instance of
    // that key (a function-block box's GUID, a function's own): false when
    // it placed none.
    virtual bool FindInstance(const TPOULadder &pou, const QString &key, int &fatIndex, uint32_t &dataBlock) const = 0;
    // From now on the online views read the POU's parameters and locals in
    // the instance whose data block starts at that address.
    virtual void Inspect(TPOU &pou, uint32_t dataBlock) = 0;
};

// "Go Inside": the user function or function block of the box under the
// cursor is inspected in the data block where the last build placed that
// instance, and its editor is shown. The refusal's message, empty when it opened.
QString GoInside(TPOULadder &pou, ILadderOnline &online);

void SetLadderOnline(ILadderOnline *online);
ILadderOnline *LadderOnline();
