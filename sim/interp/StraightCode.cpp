/*
 * Turns decoded contacts and coils into compact steps and runs them over a byte array. Build sorts
 * each instruction into a step at the same index and writes the length of the straight stretch
 * back into the instruction, so it has to come before Run. Run then carries the rung's result,
 * closed flag and stack depth from step to step, and hands them back through TRungState wherever
 * it stops, so that another path can go on from there.
 */
#include "StraightCode.h"

namespace {

// The step the scan runs the instruction as; stGeneral for those that
// jump or call.
TStep StraightStepOf(const TInstruction &instruction)
{
    constexpr int LoadRow = 0, AndRow = 1, OutLoadRow = 3, OutEndRow = 6;
    constexpr int Opened = 0, Closed = 1, Coil = 4, Negated = 5;
    switch (instruction.Kind) {
    case ikContact:
        if (instruction.Column != Opened && instruction.Column != Closed)
            return stContact;
        return instruction.Row == LoadRow ? stLoad : instruction.Row == AndRow ? stAnd : stOr;
    case ikCoil:
        if (instruction.Column != Coil && instruction.Column != Negated)
            return stOutput;
        return instruction.Row == OutLoadRow ? stCoilLoad : instruction.Row == OutEndRow ? stCoilEnd : stCoil;
    case ikAndLoad:
        return stAndLoad;
    case ikOrLoad:
        return stOrLoad;
    case ikEndLine:
        return stEndLine;
    default:
        return stGeneral;
    }
}

// Only bit 0 counts. A byte of 0xFE gives 0xFE ^ 1 = 0xFF, so an opened contact (Flip 1) is on; a
// closed one (Flip 0) is off.
bool ContactValue(const uint8_t *data, TStraightStep step)
{
    return (data[step.Address] ^ step.Flip) & 1;
}

// A forced BOOL keeps its byte.
void DriveCoil(uint8_t *data, TStraightStep step, bool power, bool forcing)
{
    // Power on with Flip 0 writes 0xFF - 1 = 0xFE, power off writes 0xFF. Both keep bit 0x40 set;
    // while forcing, a byte with that bit clear is left alone.
    uint8_t &target = data[step.Address];
    if (!forcing || (target & 0x40))
        target = uint8_t(0xFF - ((power ^ step.Flip) & 1));
}

} // namespace

// Counted from the end: the length of the stretch each instruction
// starts, and whether a load opens a rung whose coil ends it at once.
void TStraightCode::Build(std::vector<TInstruction> &code)
{
    constexpr int Opened = 0, Negated = 5;
    FSteps.assign(code.size(), TStraightStep());
    uint32_t straight = 0;
    for (size_t i = code.size(); i-- > 0;) {
        TStraightStep &step = FSteps[i];
        step.Step = StraightStepOf(code[i]);
        // Opened contacts and negated coils flip bit 0 of what they read.
        step.Flip = uint8_t(code[i].Column == Opened || code[i].Column == Negated);
        step.Address = code[i].Address;
        // A load, a coil and then a jump get 2, 1 and 0. Transition contacts and other coils count
        // too, although Run stops at them.
        straight = step.Step == stGeneral ? 0 : straight + 1;
        code[i].Straight = straight;
        // The coil keeps its own stCoilEnd step, so a jump straight to it still works. Going
        // backwards means it is already classified here.
        if (step.Step == stLoad && i + 1 < code.size() && FSteps[i + 1].Step == stCoilEnd)
            step.Step = stLoadCoilEnd;
    }
}

// FSteps is indexed unchecked, so `end` must not exceed the number of instructions given to Build.
size_t TStraightCode::Run(size_t pc, size_t end, uint8_t *data, uint32_t size, bool forcing, TRungState &rung) const
{
    const TStraightStep *steps = FSteps.data();
    bool result = rung.Result, closed = rung.Closed;
    int depth = rung.Depth;
    // The rung is worked on in locals; an exit that bypassed this would leave the caller with the
    // old result and depth.
    const auto stop = [&](size_t at) {
        rung.Result = result;
        rung.Closed = closed;
        rung.Depth = depth;
        return at;
    };
    for (; pc < end; ++pc) {
        const TStraightStep step = steps[pc];
        if (step.Address >= size)
            return stop(pc);
        switch (step.Step) {
        case stLoadCoilEnd:
            // From the left rail: nothing to push, and the coil's power
            // is the contact.
            if (closed && pc + 1 < end && steps[pc + 1].Address < size) {
                // `closed` stays true, which leaves the rung just as the two separate steps would.
                result = ContactValue(data, step);
                DriveCoil(data, steps[++pc], result, forcing);
                depth = 0;
                break;
            }
            [[fallthrough]];
        case stLoad:
            if (!closed && depth >= TRungState::StackDepth)
                return stop(pc);
            if (!closed)
                rung.Stack[depth++] = result;
            else
                depth = 0;
            closed = false;
            result = ContactValue(data, step);
            break;
        case stAnd:
            // On a closed rung the left rail supplies the power, so the old result is ignored.
            result = (closed || result) && ContactValue(data, step);
            closed = false;
            break;
        case stOr:
            result = (!closed && result) || ContactValue(data, step);
            closed = false;
            break;
        case stCoilLoad:
            if (!closed && depth >= TRungState::StackDepth)
                return stop(pc);
            if (!closed)
                rung.Stack[depth++] = result;
            result = true;
            closed = false;
            DriveCoil(data, step, true, forcing);
            break;
        case stCoil:
            DriveCoil(data, step, closed || result, forcing);
            break;
        case stCoilEnd:
            result = closed || result;
            closed = true;
            DriveCoil(data, step, result, forcing);
            break;
        case stAndLoad:
        case stOrLoad:
            if (depth == 0)
                return stop(pc);
            --depth;
            result = step.Step == stAndLoad ? rung.Stack[depth] && result : rung.Stack[depth] || result;
            break;
        case stEndLine:
            closed = true;
            depth = 0;
            break;
        default: // transitions, and what jumps or calls
            return stop(pc);
        }
    }
    return stop(pc);
}
