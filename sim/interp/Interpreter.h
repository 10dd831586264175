#pragma once

#include "CodeImage.h"
#include "DataMemory.h"
#include "LibraryBlocks.h"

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

    static constexpr int StackDepth = 32;
    static constexpr int CallDepth = 16;

private:
    struct TPouState {
        std::vector<uint8_t> Edges;
        std::vector<TBlockState> Blocks;
    };
    struct TRung {
        bool Result = true;
        bool Closed = true; // no load open: the next one starts at the left rail
        int Depth = 0;
        bool Stack[StackDepth];
    };

    void Run(TPouCode &pou, TPouState &state, int depth);
    // Runs code [pc, end), a stretch of steps (TStep) the watchdog was
    // charged for.
    void RunStraight(const TPouCode &pou, TPouState &state, TRung &rung, size_t pc, size_t end);
    static void Locate(TCodeFault &fault, const TPouCode &pou, const TInstruction &instruction);
    void Contact(const TInstruction &instruction, TPouState &state, TRung &rung);
    void Coil(const TInstruction &instruction, TPouState &state, TRung &rung);
    void UserCall(TPouCode &pou, const TBlockCall &call, TRung &rung, int depth);
    void LibraryCall(TPouCode &pou, TPouState &state, const TBlockCall &call, TRung &rung);
    void ApplyRecords(const TPouCode &pou);
    void FreshStates();
    TPouState &StateOf(TPouCode &pou);
    bool Condition(TRung &rung) const { return rung.Closed || rung.Result; }
    void Charge(uint64_t bytes) { FWork += bytes / BytesPerInstruction; }

    TCodeImage &FImage;
    TDataMemory &FMemory;
    std::vector<TPouState> FPrograms, FFunctions, FFunctionBlocks;
    std::string FFault;
    uint64_t FNow = 0;
    uint64_t FWork = 0; // of this program run: instructions and bytes charged
    uint64_t FBudget = 0;
};
