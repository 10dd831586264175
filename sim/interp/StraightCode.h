#pragma once

#include "Instruction.h"
#include "RungState.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// How the scan runs an instruction that can neither jump nor call: the
// kind, row and column folded into one step, so that a stretch of such
// instructions runs in one tight loop with the watchdog charged once.
enum TStep : uint8_t {
    stGeneral, // a jump, a call, a return or the end: one at a time
    stLoad,    // contacts without an edge: LD, AND, OR of the bit
    stAnd,
    stOr,
    stContact,  // a transition contact
    stCoil,     // a coil or a negated coil: OUT_AND, OUT_OR, OUT_OR_END
    stCoilLoad, // the same as OUT_LD
    stCoilEnd,  // the same as OUT_END
    stOutput,   // any other coil
    stAndLoad,
    stOrLoad,
    stEndLine,
    // A rung of one contact and one coil: stLoad, then stCoilEnd in the
    // step after it, run in one go.
    stLoadCoilEnd
};

// One step: what it does and the byte it reads or writes. Contacts XOR
// Flip into the variable's byte, bit 0 is then the value (an opened
// contact is on when bit 0 is clear); coils XOR it into the power, bit 0
// set writes the byte of TRUE.
struct TStraightStep {
    TStep Step = stGeneral;
    uint8_t Flip = 0;
    uint16_t Address = 0;
};

// A piece of code's contacts and coils in the form the scan runs them,
// decoded once with the code: a step for each instruction, in the same
// places, so that a jump into the middle of a stretch runs its rest.
class TStraightCode {
public:
    // The steps of `code`, and each instruction's stretch
    // (TInstruction::Straight).
    void Build(std::vector<TInstruction> &code);

    // Runs the steps [pc, end) over `data` (`size` bytes) with the rung
    // as it stands, and returns where it stopped: `end`, or the first
    // step it leaves to the instruction-at-a-time path, which knows the
    // faults and their places: a transition, a variable outside memory,
    // the result stack full or empty. Nothing of that step is done.
    size_t Run(size_t pc, size_t end, uint8_t *data, uint32_t size, bool forcing, TRungState &rung) const;

private:
    std::vector<TStraightStep> FSteps;
};
