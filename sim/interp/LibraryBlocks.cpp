/*
 * Carries out the system blocks the interpreter calls, from arithmetic and comparison to timers,
 * counters and strings. BehaviourOf maps a block name to a behaviour code. At run time
 * RunSystemBlock builds a TRunner for one call, which sorts the operands into inputs and outputs
 * and dispatches on that code. Values are computed as 64-bit integers or doubles and narrowed when
 * stored, with TBlockOperands doing the access to memory and constants. What a block must remember
 * between scans lives in the TBlockState it is handed, and time comes from the caller's clock. The
 * returned bool tells whether the block did its work.
 */
#include "LibraryBlocks.h"

#include "build/compiler/SystemOpcodes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

struct TNamedBehaviour {
    const char *Block;
    TBehaviour Behaviour;
};

// Searched from the top for an exact name, so the first match wins. Conversions are absent because
// BehaviourOf recognises them by their name pattern.
const TNamedBehaviour Behaviours[] = {
    {"ADD", bhAdd},
    {"SUB", bhSub},
    {"MUL", bhMul},
    {"DIV", bhDiv},
    {"MOD", bhMod},
    {"GT", bhGt},
    {"GE", bhGe},
    {"EQ", bhEq},
    {"LE", bhLe},
    {"LT", bhLt},
    {"NE", bhNe},
    {"AND", bhAnd},
    {"OR", bhOr},
    {"XOR", bhXor},
    {"NOT", bhNot},
    {"SHL", bhShl},
    {"SHR", bhShr},
    {"ROL", bhRol},
    {"ROR", bhRor},
    {"MOVE", bhMove},
    {"SEL", bhSel},
    {"MAX", bhMax},
    {"MIN", bhMin},
    {"LIMIT", bhLimit},
    {"TON", bhTon},
    {"TOF", bhTof},
    {"TP", bhTp},
    {"CTU", bhCtu},
    {"CTD", bhCtd},
    {"CTUD", bhCtud},
    {"R_TRIG", bhRTrig},
    {"F_TRIG", bhFTrig},
    {"SR", bhSr},
    {"RS", bhRs},
    {"LEN", bhLen},
    {"CONCAT", bhConcat},
    {"LEFT", bhLeft},
    {"RIGHT", bhRight},
    {"MID", bhMid},
    {"FIND", bhFind},
    {"SQRT", bhSqrt},
    {"SIN", bhSin},
    {"COS", bhCos},
    {"ABS", bhAbs},
    {"TABLE_MOVE", bhTableMove},
    {"FIR_LOW_PASS", bhFirLowPass},
    {"PID", bhPid},
    {"RECIPE", bhRecipe},
};

bool IsSigned(uint8_t type)
{
    return type == stINT || type == stDINT; // TIME counts milliseconds from 0
}

// The value as the type stores it: two's complement wrap-around.
int64_t Wrap(uint8_t type, int64_t value)
{
    // Types without a size, and those of 8 bytes or more, pass through unchanged; shifting by 64
    // bits would be undefined.
    const int size = SystemTypeSize(TSystemParamType(type));
    if (size == 0 || size >= 8)
        return value;
    const int bits = size * 8;
    const uint64_t mask = (uint64_t(1) << bits) - 1;
    uint64_t raw = uint64_t(value) & mask;
    // Copies the sign bit into the upper bits. For INT, 40000 is 0x9C40 with bit 15 set and
    // becomes -25536, while an unsigned 16-bit type keeps 40000.
    if (IsSigned(type) && (raw >> (bits - 1)))
        return int64_t(raw | ~mask);
    return int64_t(raw);
}

// A REAL turned into an integer type: rounded to nearest even, then
// wrapped; values beyond 64 bits saturate first.
int64_t RealToInt(double value)
{
    // Converting NaN or a double beyond the range to int64_t is undefined in C++, so these cases
    // are settled before the cast.
    if (std::isnan(value))
        return 0;
    const double rounded = std::nearbyint(value);
    if (rounded >= 9.2e18)
        return std::numeric_limits<int64_t>::max();
    if (rounded <= -9.2e18)
        return std::numeric_limits<int64_t>::min();
    return int64_t(rounded);
}

// One step of integer arithmetic in 64-bit two's complement: a sum,
// difference or product of two 32-bit values may pass 63 bits (the
// variant's width is taken after), and so may the quotient of the most
// negative value by -1.
int64_t IntegerStep(TBehaviour b, int64_t r, int64_t v)
{
    // Unsigned arithmetic wraps by definition, where signed overflow would be undefined.
    const uint64_t a = uint64_t(r), z = uint64_t(v);
    switch (b) {
    case bhAdd:
        return int64_t(a + z);
    case bhSub:
        return int64_t(a - z);
    case bhMul:
        return int64_t(a * z);
    case bhDiv:
        // Dividing by -1 is done as a negation, since the processor may trap on the most negative
        // value. The remainder by -1 is 0 for the same reason. The caller has ruled out a zero
        // divisor.
        return v == -1 ? int64_t(0 - a) : r / v;
    default:
        return v == -1 ? 0 : r % v;
    }
}

// Where `wanted` first occurs in `text`, or npos (Knuth-Morris-Pratt:
// linear in both lengths, where a plain search for a long run of one
// character in another takes the product of the lengths).
size_t FindText(const std::string &text, const std::string &wanted)
{
    if (wanted.empty())
        return 0;
    // border[n] is the length of the longest proper prefix of the first n characters that is also
    // their suffix. For "abab", border[4] is 2, so after a mismatch the search goes on with "ab"
    // already matched.
    std::vector<size_t> border(wanted.size() + 1, 0);
    for (size_t i = 1, k = 0; i < wanted.size(); ++i) {
        while (k > 0 && wanted[i] != wanted[k])
            k = border[k];
        k += wanted[i] == wanted[k] ? 1 : 0;
        border[i + 1] = k;
    }
    // k counts the characters matched so far and i never moves back, which keeps the search
    // linear.
    for (size_t i = 0, k = 0; i < text.size(); ++i) {
        while (k > 0 && text[i] != wanted[k])
            k = border[k];
        k += text[i] == wanted[k] ? 1 : 0;
        if (k == wanted.size())
            return i + 1 - k;
    }
    return std::string::npos;
}

// Indexes into the call's operand list, with EN and ENO left out, so blocks can number their ports
// from 0 whether or not these two are present.
struct TPorts {
    std::vector<int> In, Out;
};

// The Inputs count covers EN, since it is compared with the position in the full list. For EN, A,
// B, ENO, R with Inputs at 3, In becomes 1, 2 and Out becomes 4.
TPorts PortsOf(const TBlockCall &call)
{
    TPorts ports;
    for (int i = 0; i < int(call.Operands.size()); ++i) {
        if (i == call.EnableIn || i == call.EnableOut)
            continue;
        (i < call.Inputs ? ports.In : ports.Out).push_back(i);
    }
    return ports;
}

// Lives for a single call. It holds references to operands and call, and a state pointer that is
// never null because RunSystemBlock supplies a spare one.
class TRunner {
public:
    TRunner(TBlockOperands &operands, const TBlockCall &call, TBlockState *state, uint64_t now)
        : O(operands), C(call), S(state), Now(now), P(PortsOf(call))
    {
    }

    bool Run();

private:
    // A port the call does not have gives -1, which has to pass through O.Null before it is used
    // as an operand index.
    int In(size_t k) const { return k < P.In.size() ? P.In[k] : -1; }
    int Out(size_t k) const { return k < P.Out.size() ? P.Out[k] : -1; }
    bool InBool(size_t k) { return !O.Null(In(k)) && O.Bool(In(k)); }
    // Reads by the operand's own type, which may differ from the block's variant. A missing input
    // counts as 0.
    int64_t InInt(size_t k) { return O.Null(In(k)) ? 0 : O.Int(In(k), O.Type(In(k))); }
    double InReal(size_t k) { return O.Null(In(k)) ? 0 : O.Real(In(k)); }
    void OutBool(size_t k, bool v)
    {
        if (!O.Null(Out(k)))
            O.SetBool(Out(k), v);
    }
    void OutInt(size_t k, int64_t v)
    {
        if (!O.Null(Out(k)))
            O.SetInt(Out(k), O.Type(Out(k)), v);
    }
    void OutReal(size_t k, double v)
    {
        if (!O.Null(Out(k)))
            O.SetReal(Out(k), v);
    }
    bool Real() const { return C.Variant == stREAL; }

    bool Arithmetic();
    bool Compare();
    bool BitLogic();
    bool Shift();
    bool Convert();
    bool Copy(int from, int to);
    bool Select();
    bool Timer();
    bool Counter();
    bool Strings();
    bool Math();
    bool NoDevice();
    bool FirLowPass();
    bool Pid();

    TBlockOperands &O;
    const TBlockCall &C;
    TBlockState *S;
    uint64_t Now;
    TPorts P;
};

// Folds the inputs from left to right, so DIV of 100, 5 and 2 gives 10. A zero divisor throws
// before the output is written, and the variable then keeps its old value.
bool TRunner::Arithmetic()
{
    const size_t n = P.In.size();
    const TBehaviour b = TBehaviour(C.Behaviour);
    const bool divides = b == bhDiv || b == bhMod;
    if (Real()) {
        double r = InReal(0);
        for (size_t k = 1; k < n; ++k) {
            const double v = InReal(k);
            if (divides && v == 0)
                throw TCodeFault{"division by zero"};
            r = b == bhAdd ? r + v : b == bhSub ? r - v : b == bhMul ? r * v : r / v;
        }
        OutReal(0, r);
        return true;
    }
    int64_t r = InInt(0);
    for (size_t k = 1; k < n; ++k) {
        const int64_t v = InInt(k);
        if (divides && v == 0)
            throw TCodeFault{"division by zero"};
        // Wrapping after each step keeps the intermediate value within the variant's width: INT
        // 30000 + 10000 goes on as -25536.
        r = Wrap(C.Variant, IntegerStep(b, r, v));
    }
    OutInt(0, r);
    return true;
}

// Compares each input with its neighbour and requires all pairs to hold. GT of 5, 3, 1 is true and
// of 5, 3, 4 false. NE looks at neighbours too, so 1, 2, 1 is true although two inputs are equal.
// With fewer than two inputs the result is true.
bool TRunner::Compare()
{
    const TBehaviour b = TBehaviour(C.Behaviour);
    bool result = true;
    for (size_t k = 0; k + 1 < P.In.size(); ++k) {
        double a = 0, z = 0;
        if (Real()) {
            a = InReal(k);
            z = InReal(k + 1);
        } else if (C.Variant == stBOOL) {
            a = InBool(k);
            z = InBool(k + 1);
        } else {
            a = double(InInt(k));
            z = double(InInt(k + 1));
        }
        result = result && (b == bhGt   ? a > z
                            : b == bhGe ? a >= z
                            : b == bhEq ? a == z
                            : b == bhLe ? a <= z
                            : b == bhLt ? a < z
                                        : a != z);
    }
    OutBool(0, result);
    return true;
}

bool TRunner::BitLogic()
{
    const TBehaviour b = TBehaviour(C.Behaviour);
    if (C.Variant == stBOOL) {
        bool r = InBool(0);
        // XOR on bits is inequality, so over several inputs it is true when an odd number of them
        // are true.
        for (size_t k = 1; k < P.In.size(); ++k)
            r = b == bhAnd ? r && InBool(k) : b == bhOr ? r || InBool(k) : r != InBool(k);
        OutBool(0, b == bhNot ? !r : r);
        return true;
    }
    int64_t r = InInt(0);
    for (size_t k = 1; k < P.In.size(); ++k)
        r = b == bhAnd ? r & InInt(k) : b == bhOr ? r | InInt(k) : r ^ InInt(k);
    // Inverting sets all the bits above the variant's width as well; wrapping removes them or
    // turns them into the sign.
    OutInt(0, Wrap(C.Variant, b == bhNot ? ~r : r));
    return true;
}

bool TRunner::Shift()
{
    const int bits = SystemTypeSize(TSystemParamType(C.Variant)) * 8;
    const uint64_t mask = bits >= 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
    // A negative input arrives sign-extended to 64 bits, and without the mask SHR would pull those
    // ones in. INT -2 becomes 0xFFFE, and shifted right by 1 gives 0x7FFF.
    const uint64_t value = uint64_t(InInt(0)) & mask;
    const int64_t count = InInt(1);
    const TBehaviour b = TBehaviour(C.Behaviour);
    uint64_t r = 0;
    if (b == bhShl || b == bhShr) {
        // Counts of the full width or more give 0 here, because C++ leaves a shift by the
        // operand's width undefined.
        r = count >= bits ? 0 : b == bhShl ? value << count : value >> count;
    } else {
        const int n = int(count % bits);
        // In 16 bits, ROL of 0x8001 by 1 joins 0x10002 and 0x0001 to 0x10003, and the mask below
        // leaves 0x0003. A rotation by 0 is set apart, as its other half would shift by the full
        // width.
        r = n == 0 ? value : b == bhRol ? value << n | value >> (bits - n) : value >> n | value << (bits - n);
    }
    OutInt(0, int64_t(r & mask));
    return true;
}

bool TRunner::Convert()
{
    const int from = In(0), to = Out(0);
    // With nothing to convert or nowhere to put it, the block still counts as done.
    if (O.Null(from) || O.Null(to))
        return true;
    const uint8_t out = O.Type(to);
    // From REAL the value is rounded first and wrapped after: 2.5 gives 2 and 3.5 gives 4. Between
    // integers only the width and sign change, so INT -1 becomes 65535 in an unsigned 16-bit type.
    if (O.Type(from) == stREAL)
        O.SetInt(to, out, Wrap(out, RealToInt(O.Real(from))));
    else if (out == stREAL)
        O.SetReal(to, double(O.Int(from, O.Type(from))));
    else
        O.SetInt(to, out, Wrap(out, O.Int(from, O.Type(from))));
    return true;
}

// Moves raw bytes without regard to type, up to the shorter of the two lengths; further bytes of
// the target stay as they were. Source and target may be overlapping variables, hence memmove.
bool TRunner::Copy(int from, int to)
{
    if (O.Null(from) || O.Null(to))
        return true;
    uint32_t length = 0, room = 0;
    const uint8_t *source = O.Bytes(from, length);
    uint8_t *target = O.Target(to, room);
    // An empty source may have no storage at all.
    if (const uint32_t count = std::min(length, room); count > 0)
        std::memmove(target, source, count);
    return true;
}

bool TRunner::Select()
{
    const TBehaviour b = TBehaviour(C.Behaviour);
    if (b == bhSel)
        return Copy(InBool(0) ? In(2) : In(1), Out(0));
    if (b == bhLimit) {
        // The inputs are lower limit, value, upper limit. std::clamp is undefined when the limits
        // cross, so the upper one is raised to the lower first: limits of 10 and 5 give 10 for
        // whatever value comes in.
        if (Real())
            OutReal(0, std::clamp(InReal(1), InReal(0), std::max(InReal(0), InReal(2))));
        else
            OutInt(0, std::clamp(InInt(1), InInt(0), std::max(InInt(0), InInt(2))));
        return true;
    }
    const bool max = b == bhMax;
    if (Real()) {
        double r = InReal(0);
        for (size_t k = 1; k < P.In.size(); ++k)
            r = max ? std::max(r, InReal(k)) : std::min(r, InReal(k));
        OutReal(0, r);
    } else {
        int64_t r = InInt(0);
        for (size_t k = 1; k < P.In.size(); ++k)
            r = max ? std::max(r, InInt(k)) : std::min(r, InInt(k));
        OutInt(0, r);
    }
    return true;
}

// TON, TOF and TP on the simulated clock: Q changes on the scan whose time
// reaches PT exactly.
bool TRunner::Timer()
{
    const bool in = InBool(0);
    // A negative preset counts as 0, so the time is up on the scan that starts it.
    const int64_t pt = std::max<int64_t>(InInt(1), 0);
    const TBehaviour b = TBehaviour(C.Behaviour);
    int64_t elapsed = S->Running ? int64_t(Now - S->Start) : 0;
    // With PT at 100 and the input rising at 1000, the scan at 1099 still has Q false and the one
    // at 1100 sets it. Elapsed time is held at PT from then on.
    if (b == bhTon) {
        if (!in)
            S->Running = false;
        else if (!S->Running) {
            S->Running = true;
            S->Start = Now;
        }
        elapsed = S->Running ? std::min<int64_t>(int64_t(Now - S->Start), pt) : 0;
        S->Q = S->Running && elapsed >= pt;
    } else if (b == bhTof) {
        if (in) {
            S->Running = false;
            S->Q = true;
            elapsed = 0;
        } else if (S->Memory) {
            // Memory holds the input of the last scan, so this is true just on the scan where the
            // input falls, and the start time is taken once.
            S->Running = true;
            S->Start = Now;
        }
        if (S->Running) {
            // Falling at 200 with PT at 50, Q holds through 249 and drops at 250. Running stays
            // set afterwards, which keeps the elapsed time at PT until the input returns.
            elapsed = std::min<int64_t>(int64_t(Now - S->Start), pt);
            S->Q = elapsed < pt;
        } else if (!in) {
            elapsed = S->Q ? 0 : elapsed;
        }
    } else {
        // A pulse starts on a rising input while none is under way. Further edges during the pulse
        // are ignored, and it runs its full time even if the input drops.
        if (in && !S->Memory && !S->Q) {
            S->Q = true;
            S->Running = true;
            S->Start = Now;
        }
        if (S->Q) {
            elapsed = std::min<int64_t>(int64_t(Now - S->Start), pt);
            S->Q = elapsed < pt;
        }
        // After the pulse the elapsed time stays at PT while the input is still on and returns to
        // 0 once it goes off.
        if (!S->Q) {
            elapsed = in && S->Running ? pt : 0;
            S->Running = in && S->Running;
        }
    }
    // Stored after the branches above, which compare the input with the previous scan's.
    S->Memory = in;
    OutBool(0, S->Q);
    OutInt(1, elapsed);
    return true;
}

bool TRunner::Counter()
{
    const TBehaviour b = TBehaviour(C.Behaviour);
    // The count stops at the variant's limits and does not wrap. Variants other than INT get the
    // 32-bit range.
    const int64_t low = C.Variant == stINT ? -32768 : std::numeric_limits<int32_t>::min();
    const int64_t high = C.Variant == stINT ? 32767 : std::numeric_limits<int32_t>::max();
    // Both one-way counters take the pulse, then reset (CTU) or load (CTD), then the preset, and
    // so share the edge detection.
    if (b == bhCtu || b == bhCtd) {
        const bool pulse = InBool(0);
        const bool edge = pulse && !S->Memory;
        // Kept up to date even while reset or load is on, so a pulse held through a reset is not
        // counted when the reset ends.
        S->Memory = pulse;
        const int64_t pv = InInt(2);
        if (b == bhCtu) {
            if (InBool(1))
                S->Count = 0;
            else if (edge && S->Count < high)
                ++S->Count;
            OutBool(0, S->Count >= pv);
        } else {
            if (InBool(1))
                S->Count = pv;
            else if (edge && S->Count > low)
                --S->Count;
            OutBool(0, S->Count <= 0);
        }
        OutInt(1, S->Count);
        return true;
    }
    const bool up = InBool(0), down = InBool(1);
    // Each direction has an edge memory of its own, since both inputs may change on the same scan.
    const bool upEdge = up && !S->Memory, downEdge = down && !S->Memory2;
    S->Memory = up;
    S->Memory2 = down;
    const int64_t pv = InInt(4);
    // Reset goes before load and load before counting. Edges that arrive meanwhile are used up,
    // because the memories have been updated above.
    if (InBool(2))
        S->Count = 0;
    else if (InBool(3))
        S->Count = pv;
    else if (upEdge != downEdge) {
        // Reached when just one direction has an edge; an up and a down edge on the same scan
        // cancel out, even at a limit.
        if (upEdge && S->Count < high)
            ++S->Count;
        if (downEdge && S->Count > low)
            --S->Count;
    }
    OutBool(0, S->Count >= pv);
    OutBool(1, S->Count <= 0);
    OutInt(2, S->Count);
    return true;
}

// Strings are a 16-bit maximum length, a 16-bit current length and the
// characters.
bool TRunner::Strings()
{
    // Returns a copy, so a block whose output is also one of its inputs does not read what it has
    // already written. An absent operand, or one too short for the header, reads as empty.
    auto text = [&](size_t k) {
        uint32_t length = 0;
        if (O.Null(In(k)))
            return std::string();
        const uint8_t *bytes = O.Bytes(In(k), length);
        if (length < 4)
            return std::string();
        // The stored length may exceed the operand's room, so it is cut to the bytes after the
        // 4-byte header.
        const uint32_t current = std::min<uint32_t>(uint32_t(bytes[2] | bytes[3] << 8), length - 4);
        return std::string(reinterpret_cast<const char *>(bytes + 4), current);
    };
    auto store = [&](const std::string &value) {
        uint32_t room = 0;
        if (O.Null(Out(0)))
            return true;
        uint8_t *target = O.Target(Out(0), room);
        if (room < 4)
            return true;
        const uint32_t declared = uint32_t(target[0] | target[1] << 8);
        // The shortest of text, declared maximum and room wins. Eleven characters for a string
        // declared as 10 in a 12-byte operand are cut to 8. The declared maximum itself is never
        // changed.
        const uint32_t n = std::min<uint32_t>({uint32_t(value.size()), declared, room - 4});
        target[2] = uint8_t(n & 0xFF);
        target[3] = uint8_t(n >> 8);
        std::memcpy(target + 4, value.data(), n);
        return true;
    };
    // Negative lengths and positions become 0, as they would turn into huge values in the unsigned
    // size_t.
    auto count = [&](size_t k) { return size_t(std::max<int64_t>(InInt(k), 0)); };
    const std::string first = text(0);
    switch (C.Behaviour) {
    case bhLen:
        OutInt(0, int64_t(first.size()));
        return true;
    case bhConcat: {
        std::string all;
        for (size_t k = 0; k < P.In.size(); ++k)
            all += text(k);
        return store(all);
    }
    case bhLeft:
        return store(first.substr(0, count(1)));
    case bhRight:
        // Limiting the count to the text's length keeps the subtraction from passing below zero; a
        // larger count gives the whole text.
        return store(first.substr(first.size() - std::min(first.size(), count(1))));
    case bhMid: {
        // Positions count from 1, and 0 is taken as 1. MID of "ABCDEF" with length 2 and position
        // 3 starts at offset 2 and gives "CD". The check that follows is needed because substr
        // throws for an offset beyond the end.
        const size_t position = std::max<size_t>(count(2), 1) - 1;
        return store(position < first.size() ? first.substr(position, count(1)) : std::string());
    }
    default: {
        const std::string wanted = text(1);
        const size_t at = FindText(first, wanted);
        // The result counts from 1, so 0 is free to mean not found. An empty search text matches
        // at offset 0 in FindText and is set apart here to give 0 as well.
        OutInt(0, at == std::string::npos || wanted.empty() ? 0 : int64_t(at + 1));
        return true;
    }
    }
}

bool TRunner::Math()
{
    const double v = InReal(0);
    switch (C.Behaviour) {
    case bhSqrt:
        // Nothing is written for a negative input, and false makes LibraryCall turn ENO and the
        // rung off.
        if (v < 0)
            return false;
        OutReal(0, std::sqrt(v));
        return true;
    case bhSin:
        OutReal(0, std::sin(v));
        return true;
    case bhCos:
        OutReal(0, std::cos(v));
        return true;
    default:
        OutReal(0, std::fabs(v));
        return true;
    }
}

// A block whose device the simulator lacks: its outputs say nothing was
// done.
bool TRunner::NoDevice()
{
    for (size_t k = 0; k < P.Out.size(); ++k) {
        uint32_t room = 0;
        if (O.Null(Out(k)))
            continue;
        if (O.Type(Out(k)) == stBOOL)
            OutBool(k, false);
        else if (O.Type(Out(k)) == stREAL)
            OutReal(k, 0);
        else if (SystemTypeSize(TSystemParamType(O.Type(Out(k)))) > 0)
            OutInt(k, 0);
        else
            std::memset(O.Target(Out(k), room), 0, room);
    }
    // Reported as not done, so ENO and the rung go off even though the block was enabled.
    return false;
}

// A first-order low pass: each scan moves the output 1/N of the way to the
// input (N below 1 passes the input through).
bool TRunner::FirLowPass()
{
    const double in = double(InInt(0));
    const double n = std::max<double>(double(InInt(1)), 1);
    // The first call takes the input as it is, so the output does not creep up from 0. From a
    // value of 0, an input of 100 with N at 4 gives 25 and then 43.75, which is output as 44. The
    // unrounded value is kept, or small steps would be lost to rounding.
    S->Value = S->Running ? S->Value + (in - S->Value) / n : in;
    S->Running = true;
    OutInt(0, Wrap(stINT, RealToInt(S->Value)));
    return true;
}

// PID with inputs setpoint, process value, a gain and a reset: a
// proportional-integral step on the simulated clock; the second output is
// the error.
bool TRunner::Pid()
{
    const double error = InReal(0) - InReal(1);
    const double gain = InReal(2);
    // The first call has no earlier time to measure from and adds nothing to the integral.
    const double seconds = S->Running ? double(Now - S->Last) / 1000.0 : 0;
    S->Last = Now;
    S->Running = true;
    // Value is the integral of the error over seconds, and the reset input holds it at 0. The gain
    // applies to both parts: gain 2, a steady error of 5 and a step of 100 ms from an empty
    // integral give 2 * (5 + 0.5) = 11. The integral has no limit.
    S->Value = InBool(3) ? 0 : S->Value + error * seconds;
    OutReal(0, gain * (error + S->Value));
    OutReal(1, error);
    return true;
}

// Selects the routine for the behaviour code; related blocks share one routine, which looks at the
// code again for the details.
bool TRunner::Run()
{
    switch (C.Behaviour) {
    case bhAdd:
    case bhSub:
    case bhMul:
    case bhDiv:
    case bhMod:
        return Arithmetic();
    case bhGt:
    case bhGe:
    case bhEq:
    case bhLe:
    case bhLt:
    case bhNe:
        return Compare();
    case bhAnd:
    case bhOr:
    case bhXor:
    case bhNot:
        return BitLogic();
    case bhShl:
    case bhShr:
    case bhRol:
    case bhRor:
        return Shift();
    case bhConvert:
        return Convert();
    case bhMove:
        return Copy(In(0), Out(0));
    case bhTableMove:
        return Copy(In(0), Out(0));
    case bhSel:
    case bhMax:
    case bhMin:
    case bhLimit:
        return Select();
    case bhTon:
    case bhTof:
    case bhTp:
        return Timer();
    case bhCtu:
    case bhCtd:
    case bhCtud:
        return Counter();
    case bhRTrig:
    case bhFTrig: {
        const bool clock = InBool(0);
        OutBool(0, C.Behaviour == bhRTrig ? clock && !S->Memory : !clock && S->Memory);
        // Must follow the output, which compares the clock with its value at the previous call.
        S->Memory = clock;
        return true;
    }
    case bhSr:
        // With both inputs true the first one wins here and Q is set; in the RS block below the
        // second one wins and Q is cleared.
        S->Q = InBool(0) || (!InBool(1) && S->Q);
        OutBool(0, S->Q);
        return true;
    case bhRs:
        S->Q = !InBool(1) && (InBool(0) || S->Q);
        OutBool(0, S->Q);
        return true;
    case bhLen:
    case bhConcat:
    case bhLeft:
    case bhRight:
    case bhMid:
    case bhFind:
        return Strings();
    case bhSqrt:
    case bhSin:
    case bhCos:
    case bhAbs:
        return Math();
    case bhFirLowPass:
        return FirLowPass();
    case bhPid:
        return Pid();
    case bhRecipe:
        return true;
    default:
        return NoDevice();
    }
}

} // namespace

// The table goes first, and the pattern catches what it does not list: INT_TO_REAL has no entry
// but contains _TO_. A name that fits neither gets bhNoDevice, which clears the outputs and
// reports the block as not done.
TBehaviour BehaviourOf(const char *block)
{
    for (const TNamedBehaviour &named : Behaviours)
        if (std::strcmp(named.Block, block) == 0)
            return named.Behaviour;
    if (std::strstr(block, "_TO_"))
        return bhConvert;
    return bhNoDevice;
}

bool TBlockOperands::Bool(int i)
{
    uint32_t length = 0;
    const uint8_t *bytes = Bytes(i, length);
    return length > 0 && !(bytes[0] & 1);
}

// A constant comes straight from the pool with its stated length, which may be 0. A variable goes
// through Target, so reads and writes find its size in the same way.
const uint8_t *TBlockOperands::Bytes(int i, uint32_t &length)
{
    const TCallOperand &operand = FCall.Operands[size_t(i)];
    if (operand.Source == TCallOperand::osConstant) {
        length = operand.Length;
        FSpanned += length;
        return FConstants.data() + operand.Address;
    }
    return Target(i, length);
}

// The operand's own length comes first, then the size of its type, then a single byte for types
// without a size. The lengths add up in FSpanned, which LibraryCall charges to the watchdog.
uint8_t *TBlockOperands::Target(int i, uint32_t &length)
{
    const TCallOperand &operand = FCall.Operands[size_t(i)];
    const int size = SystemTypeSize(TSystemParamType(operand.Type));
    length = operand.Length ? operand.Length : uint32_t(size ? size : 1);
    FSpanned += length;
    return FMemory.At(operand.Address, length);
}

int64_t TBlockOperands::Int(int i, uint8_t type)
{
    uint32_t length = 0;
    const uint8_t *bytes = Bytes(i, length);
    const int size = std::min<int>(SystemTypeSize(TSystemParamType(type)), int(length));
    if (type == stBOOL)
        return Bool(i) ? 1 : 0;
    uint64_t raw = 0;
    // Builds the value from the highest byte down, as memory holds the low byte first: FE FF (hex)
    // reads as 0xFFFE, which is -2 for INT. An operand shorter than the type leaves the upper
    // bytes 0, so a lone FF read as INT is 255.
    for (int b = size - 1; b >= 0; --b)
        raw = raw << 8 | bytes[b];
    return Wrap(type, int64_t(raw));
}

double TBlockOperands::Real(int i)
{
    uint32_t length = 0;
    const uint8_t *bytes = Bytes(i, length);
    // An operand of another type is read as an integer and converted, so its bytes are not
    // mistaken for a float.
    if (FCall.Operands[size_t(i)].Type != stREAL)
        return double(Int(i, Type(i)));
    float value = 0;
    // With fewer than 4 bytes there is no complete float, and the value stays 0.
    if (length >= 4)
        std::memcpy(&value, bytes, 4);
    return value;
}

void TBlockOperands::SetBool(int i, bool value)
{
    const TCallOperand &operand = FCall.Operands[size_t(i)];
    // Constants and empty operands are not written; SetInt and SetReal keep the same rule.
    if (operand.Source == TCallOperand::osVariable)
        FMemory.WriteBool(operand.Address, value);
}

void TBlockOperands::SetInt(int i, uint8_t type, int64_t value)
{
    const TCallOperand &operand = FCall.Operands[size_t(i)];
    if (operand.Source != TCallOperand::osVariable)
        return;
    if (type == stBOOL)
        return SetBool(i, value != 0);
    const int size = SystemTypeSize(TSystemParamType(type));
    // Types without a size are left untouched. The value is wrapped to the given type before its
    // low bytes go to memory.
    if (size > 0)
        FMemory.WriteBits(operand.Address, size, uint64_t(Wrap(type, value)));
}

void TBlockOperands::SetReal(int i, double value)
{
    const TCallOperand &operand = FCall.Operands[size_t(i)];
    if (operand.Source != TCallOperand::osVariable)
        return;
    // A non-REAL target gets the value rounded to an integer and wrapped to its own type.
    if (operand.Type != stREAL)
        return SetInt(i, operand.Type, RealToInt(value));
    const float single = float(value);
    uint32_t raw = 0;
    // Copies the bits of the float into an integer of the same size, since WriteBits takes raw
    // bits and a cast would convert the number.
    std::memcpy(&raw, &single, 4);
    FMemory.WriteBits(operand.Address, 4, raw);
}

bool RunSystemBlock(TBlockOperands &operands, const TBlockCall &call, TBlockState *state, uint64_t now)
{
    // Plain functions have no instance, so they get a blank state that is thrown away after the
    // call.
    TBlockState none;
    TRunner runner(operands, call, state ? state : &none, now);
    return runner.Run();
}
