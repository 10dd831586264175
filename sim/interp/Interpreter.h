#pragma once

#include "CodeImage.h"
#include "DataMemory.h"
#include "LibraryBlocks.h"
#include "RungState.h"

#include <cstdint>
#include <string>
#include <vector>

// Runs the decoded programs of an image over data memory: the result of a
// rung and its stack, contacts and coils, jumps, subroutine calls, user
// functions and function blocks with their instances, and the system
// blocks. Bad code stops the run with Fault() naming what and where; the
// memory keeps what was written before.
class TInterpreter {
public:
    // A cold start (Reset) unless `coldStart` is false: then memory is left
    // as it is, as an online change leaves it.
    TInterpreter(TCodeImage &image, TDataMemory &memory, bool coldStart = true);

    // Forgets edges and block states and writes the function-block
    // instances' initial values (a cold start of the program).
    void Reset();
    // Takes over the edges and block states of the interpreter that ran
    // the program before an online change: per POU in the same place, a
    // block state by its group and instance, edges in their order.
    void CarryOver(const TInterpreter &previous);
    // Writes the program's initial values of its locals.
    void InitializeProgram(int program);
    // Runs one program at simulated time `now` (ms); false on bad code.
    bool RunProgram(int program, uint64_t now);
    const std::string &Fault() const { return FFault; }
    // The watchdog: a program run whose work passes this many instructions
    // stops with a fault; 0 leaves runs unbounded. A block call counts one
    // more for each BytesPerInstruction bytes its operands span, and a user
    // call for the bytes it copies, so that a loop of large moves meets the
    // watchdog as soon as a loop of contacts would.
    void SetBudget(uint64_t instructions) { FBudget = instructions; }

    static constexpr uint32_t BytesPerInstruction = 64;

    static constexpr int StackDepth = TRungState::StackDepth;
    static constexpr int CallDepth = 16;

private:
    struct TPouState {
        std::vector<uint8_t> Edges;
        std::vector<TBlockState> Blocks;
    };

    void Run(TPouCode &pou, TPouState &state, int depth);
    // Runs code [pc, end), a stretch of steps (TStraightCode) the
    // watchdog was charged for.
    void RunStretch(const TPouCode &pou, TPouState &state, TRungState &rung, size_t pc, size_t end);
    // A contact, a coil, an AND or OR of loads, or a line's end.
    void Logic(const TInstruction &instruction, TPouState &state, TRungState &rung);
    static void Locate(TCodeFault &fault, const TPouCode &pou, const TInstruction &instruction);
    void Contact(const TInstruction &instruction, TPouState &state, TRungState &rung);
    void Coil(const TInstruction &instruction, TPouState &state, TRungState &rung);
    void UserCall(TPouCode &pou, const TBlockCall &call, TRungState &rung, int depth);
    void LibraryCall(TPouCode &pou, TPouState &state, const TBlockCall &call, TRungState &rung);
    void ApplyRecords(const TPouCode &pou);
    void FreshStates();
    TPouState &StateOf(TPouCode &pou);
    bool Condition(TRungState &rung) const { return rung.Closed || rung.Result; }
    void Charge(uint64_t bytes) { FWork += bytes / BytesPerInstruction; }

    TCodeImage &FImage;
    TDataMemory &FMemory;
    std::vector<TPouState> FPrograms, FFunctions, FFunctionBlocks;
    std::string FFault;
    uint64_t FNow = 0;
    uint64_t FWork = 0; // of this program run: instructions and bytes charged
    uint64_t FBudget = 0;
};
