/*
 * Executes ladder code one instruction at a time or in precharged stretches, with data memory as
 * the place where variables, parameters and results meet. RunProgram clears the work count and the
 * fault, then enters Run, which keeps one rung state per activation and recurses for subroutines
 * and user blocks. Edge memories and block states live apart from data memory, in lists parallel
 * to the image's POU tables, so they last from one run to the next. Bad code raises TCodeFault,
 * which gathers its place on the way up and becomes the fault text in RunProgram. States must be
 * sized by FreshStates before anything runs or is carried over.
 */
#include "Interpreter.h"

#include <algorithm>

namespace {

// Row values the logic tests for. A contact row that is neither LoadRow nor AndRow acts as OR, and
// a coil row that is neither OutLoadRow nor OutEndRow writes its variable and leaves the rung
// open.
constexpr int LoadRow = 0, AndRow = 1, OutLoadRow = 3, OutEndRow = 6;

// Compared directly with TInstruction::Column, so the order here has to agree with the numbers the
// decoder stores. Contacts use the first four values, coils the ones from cCoil on.
enum TColumn { cOpened, cClosed, cRising, cFalling, cCoil, cNegated, cSet, cReset, cRisingCoil, cFallingCoil, cToggle };

} // namespace

// Image and memory are held by reference and must outlive the interpreter. Either way the state
// lists get their sizes here, which CarryOver and Run rely on.
TInterpreter::TInterpreter(TCodeImage &image, TDataMemory &memory, bool coldStart) : FImage(image), FMemory(memory)
{
    if (coldStart)
        Reset();
    else
        FreshStates();
}

// Slots may move when the program changes, so block states are matched by key and not by position.
// With old keys A, B and new keys B, C, new slot 0 takes the state of old slot 1 and new slot 1
// stays fresh. The previous interpreter's image is read too, so it must still exist.
void TInterpreter::CarryOver(const TInterpreter &previous)
{
    auto carry = [](std::vector<TPouCode> &code, std::vector<TPouState> &states, const std::vector<TPouCode> &oldCode,
                    const std::vector<TPouState> &oldStates) {
        for (size_t i = 0; i < states.size() && i < oldStates.size() && i < oldCode.size(); ++i) {
            const TPouState &old = oldStates[i];
            TPouState &state = states[i];
            // Edges have no key and go over by position. The shorter list sets the count, so added
            // edge slots keep the 0 they got from FreshStates.
            std::copy_n(old.Edges.begin(), std::min(old.Edges.size(), state.Edges.size()), state.Edges.begin());
            const auto &oldKeys = oldCode[i].InstanceKeys;
            const auto &keys = code[i].InstanceKeys;
            for (size_t slot = 0; slot < keys.size() && slot < state.Blocks.size(); ++slot) {
                const auto found = std::find(oldKeys.begin(), oldKeys.end(), keys[slot]);
                const auto oldSlot = size_t(found - oldKeys.begin());
                if (found != oldKeys.end() && oldSlot < old.Blocks.size())
                    state.Blocks[slot] = old.Blocks[oldSlot];
            }
        }
    };
    carry(FImage.Programs(), FPrograms, previous.FImage.Programs(), previous.FPrograms);
    carry(FImage.Functions(), FFunctions, previous.FImage.Functions(), previous.FFunctions);
    carry(FImage.FunctionBlocks(), FFunctionBlocks, previous.FImage.FunctionBlocks(), previous.FFunctionBlocks);
}

// The three lists run parallel to the image's tables, so the kind picks the list and the POU's
// index the entry.
TInterpreter::TPouState &TInterpreter::StateOf(TPouCode &pou)
{
    std::vector<TPouState> &list = pou.Kind == TPouCode::pkProgram    ? FPrograms
                                   : pou.Kind == TPouCode::pkFunction ? FFunctions
                                                                      : FFunctionBlocks;
    return list[size_t(pou.Index)];
}

// Programs and functions are left out here: InitializeProgram writes a program's records, and
// UserCall writes a function's before each call.
void TInterpreter::Reset()
{
    FreshStates();
    // Records outside data memory are skipped, as at boot.
    for (TPouCode &pou : FImage.FunctionBlocks())
        ApplyRecords(pou);
}

void TInterpreter::FreshStates()
{
    auto fresh = [](std::vector<TPouCode> &code, std::vector<TPouState> &states) {
        // Assigning replaces the old entries, so a reference obtained from StateOf does not
        // survive this call.
        states.assign(code.size(), TPouState());
        for (size_t i = 0; i < code.size(); ++i) {
            states[i].Edges.assign(code[i].EdgeSlots, 0);
            states[i].Blocks.assign(code[i].InstanceSlots, TBlockState());
        }
    };
    fresh(FImage.Programs(), FPrograms);
    fresh(FImage.Functions(), FFunctions);
    fresh(FImage.FunctionBlocks(), FFunctionBlocks);
    FFault.clear();
}

// A record is a 16-bit address, a 16-bit size, both low byte first, and then that many bytes. The
// bytes 10 00 02 00 AA BB (hex) put AA BB at address 16 and move on by 6. A record cut short by
// the end of the list stops the walk.
void TInterpreter::ApplyRecords(const TPouCode &pou)
{
    const std::vector<uint8_t> &records = pou.Records;
    size_t at = 0;
    for (int i = 0; i < pou.RecordCount && at + 4 <= records.size(); ++i) {
        const uint32_t address = uint32_t(records[at] | records[at + 1] << 8);
        const uint32_t size = uint32_t(records[at + 2] | records[at + 3] << 8);
        at += 4;
        if (at + size > records.size())
            return;
        if (uint64_t(address) + size <= FMemory.Size())
            std::copy(records.begin() + long(at), records.begin() + long(at + size), FMemory.At(address, size));
        // Advances past a skipped record as well, or the next header would be read from the middle
        // of this one's data.
        at += size;
    }
}

void TInterpreter::InitializeProgram(int program)
{
    if (program >= 0 && size_t(program) < FImage.Programs().size())
        ApplyRecords(FImage.Programs()[size_t(program)]);
}

// The work count starts at 0 here and nowhere deeper, so the budget covers the program together
// with everything it calls. After a fault, edges and block states stay as the run left them, like
// the memory.
bool TInterpreter::RunProgram(int program, uint64_t now)
{
    FNow = now;
    FWork = 0;
    FFault.clear();
    TPouCode &pou = FImage.Programs()[size_t(program)];
    try {
        Run(pou, StateOf(pou), 0);
    } catch (const TCodeFault &fault) {
        FFault = fault.What;
        return false;
    }
    return true;
}

// Reads the variable, turns it into the contact's value and joins that to the rung. For LD a, AND
// b, LD c, AND d, the second LD pushes a AND b, the result then becomes c AND d, and a following
// ikOrLoad pops the first branch and joins the two.
void TInterpreter::Contact(const TInstruction &instruction, TPouState &state, TRungState &rung)
{
    const bool input = FMemory.ReadBool(instruction.Address);
    bool value = input;
    switch (instruction.Column) {
    case cClosed:
        value = !input;
        break;
    case cRising:
    case cFalling: {
        uint8_t &last = state.Edges[instruction.Slot];
        value = instruction.Column == cRising ? input && !last : !input && last;
        // Updated each time the contact executes, after the comparison that needs the old value. A
        // contact jumped over keeps what it last saw, so a change in the meantime counts as an
        // edge when it runs again.
        last = input;
        break;
    }
    default:
        break;
    }
    // On an open rung a load begins a nested branch and must save the result so far. On a closed
    // one it begins a new rung, so leftovers on the stack are dropped.
    if (instruction.Row == LoadRow) {
        if (!rung.Closed) {
            if (rung.Depth >= StackDepth)
                throw TCodeFault{"result stack overflow"};
            rung.Stack[rung.Depth++] = rung.Result;
        } else {
            rung.Depth = 0;
        }
        rung.Closed = false;
        rung.Result = value;
    } else if (instruction.Row == AndRow) {
        // With no logic yet on the rung, AND starts from true and OR below starts from false, so
        // in both cases the result is the contact's own value.
        rung.Result = (rung.Closed || rung.Result) && value;
        rung.Closed = false;
    } else {
        rung.Result = (!rung.Closed && rung.Result) || value;
        rung.Closed = false;
    }
}

// Unlike a contact, a coil leaves the result alone unless its row opens or closes the rung, which
// lets several coils share one condition.
void TInterpreter::Coil(const TInstruction &instruction, TPouState &state, TRungState &rung)
{
    // This row begins a branch of its own with a true result, so the coil is powered without any
    // contact before it.
    if (instruction.Row == OutLoadRow) {
        if (!rung.Closed) {
            if (rung.Depth >= StackDepth)
                throw TCodeFault{"result stack overflow"};
            rung.Stack[rung.Depth++] = rung.Result;
        }
        rung.Result = true;
        rung.Closed = false;
    }
    const bool power = Condition(rung);
    const uint16_t address = instruction.Address;
    switch (instruction.Column) {
    case cCoil:
        FMemory.WriteBool(address, power);
        break;
    case cNegated:
        FMemory.WriteBool(address, !power);
        break;
    case cSet:
        if (power)
            FMemory.WriteBool(address, true);
        break;
    case cReset:
        if (power)
            FMemory.WriteBool(address, false);
        break;
    default: {
        uint8_t &last = state.Edges[instruction.Slot];
        if (instruction.Column == cToggle) {
            if (power && !last)
                FMemory.WriteBool(address, !FMemory.ReadBool(address));
        } else {
            // Writes on each execution, not just at the edge, so the variable is true for one
            // execution and goes back to false at the next one.
            FMemory.WriteBool(address, instruction.Column == cRisingCoil ? power && !last : !power && last);
        }
        last = power;
        break;
    }
    }
    // The rung's last coil closes it; a parallel coil before it keeps the
    // result for the coils that follow.
    if (instruction.Row == OutEndRow) {
        // Once closed, Condition gives true whatever the result holds, so a jump, call or return
        // that directly follows is unconditional.
        rung.Result = power;
        rung.Closed = true;
    }
}

// Each activation has its own rung state, so a callee cannot disturb the caller's stack. The
// outermost program has depth 0, and depths up to CallDepth itself are allowed.
void TInterpreter::Run(TPouCode &pou, TPouState &state, int depth)
{
    if (!pou.Fault.empty())
        throw TCodeFault{pou.Fault};
    if (depth > CallDepth)
        throw TCodeFault{"calls nested deeper than " + std::to_string(CallDepth) + " in " + pou.Name()};
    TRungState rung;
    const std::vector<TInstruction> &code = pou.Code;
    size_t pc = 0;
    while (pc < code.size()) {
        const TInstruction &instruction = code[pc];
        // A stretch the watchdog lets through whole runs in one go; the one
        // it stops in goes an instruction at a time, to stop where it did.
        const uint32_t straight = instruction.Straight;
        // With a budget of 100 and 95 spent, a stretch of 10 does not fit. Its first five
        // instructions then run singly and the sixth raises the watchdog fault. Charging the
        // stretch as a whole would stop the run earlier than that.
        if (straight && (!FBudget || FWork + straight <= FBudget)) {
            FWork += straight;
            RunStretch(pou, state, rung, pc, pc + straight);
            pc += straight;
            continue;
        }
        if (++FWork > FBudget && FBudget)
            throw TCodeFault{"the scan ran past its watchdog in " + pou.Name()};
        try {
            switch (instruction.Kind) {
            case ikJump: {
                const bool taken = Condition(rung);
                // A jump ends its rung whether taken or not. The condition has to be read first,
                // because this wipes it.
                rung = TRungState();
                if (taken) {
                    if (instruction.Target >= code.size())
                        throw TCodeFault{"a jump outside the code"};
                    pc = instruction.Target;
                    // Skips the increment at the bottom of the loop, which would otherwise pass
                    // over the target instruction.
                    continue;
                }
                break;
            }
            case ikCall: {
                const bool taken = Condition(rung);
                if (taken) {
                    if (instruction.Target >= FImage.Programs().size())
                        throw TCodeFault{"a call outside the code"};
                    TPouCode &called = FImage.Programs()[instruction.Target];
                    // The called program uses its own lasting state, the same one it has when
                    // RunProgram starts it directly.
                    Run(called, StateOf(called), depth + 1);
                }
                rung.Result = taken;
                break;
            }
            case ikReturn:
                // Leaves just this activation: the caller goes on after its call. Without power
                // the rung starts afresh.
                if (Condition(rung))
                    return;
                rung = TRungState();
                break;
            case ikUserCall:
                UserCall(pou, pou.Calls[instruction.Target], rung, depth);
                break;
            case ikLibraryCall:
                LibraryCall(pou, state, pou.Calls[instruction.Target], rung);
                break;
            case ikEnd:
                return;
            default:
                Logic(instruction, state, rung);
                break;
            }
        } catch (TCodeFault &fault) {
            // The fault is caught by reference and rethrown as the same object, so the place added
            // here reaches the callers' handlers.
            Locate(fault, pou, instruction);
            throw;
        }
        ++pc;
    }
}

// Nested runs catch the same fault one after another. The search for the phrase keeps the
// innermost place and stops each caller from adding its own.
void TInterpreter::Locate(TCodeFault &fault, const TPouCode &pou, const TInstruction &instruction)
{
    if (fault.What.find(" at code offset ") == std::string::npos)
        fault.What += " at code offset " + std::to_string(instruction.CodeOffset) + " of " + pou.Name();
}

// The steps run straight; one they leave runs here, where its fault
// (with its place) is raised as an instruction at a time raises it.
void TInterpreter::RunStretch(const TPouCode &pou, TPouState &state, TRungState &rung, size_t pc, size_t end)
{
    // Fetched once for the whole stretch, which holds no jumps or calls.
    uint8_t *const data = FMemory.Bytes();
    const uint32_t size = FMemory.Size();
    const bool forcing = FMemory.Forcing();
    // Steps.Run returns the index where it stopped. In a stretch from 4 to 10, a return of 7 sends
    // instruction 7 through Logic, and the steps resume at 8.
    while ((pc = pou.Steps.Run(pc, end, data, size, forcing, rung)) < end) {
        const TInstruction &instruction = pou.Code[pc++];
        try {
            Logic(instruction, state, rung);
        } catch (TCodeFault &fault) {
            Locate(fault, pou, instruction);
            throw;
        }
    }
}

void TInterpreter::Logic(const TInstruction &instruction, TPouState &state, TRungState &rung)
{
    switch (instruction.Kind) {
    case ikContact:
        Contact(instruction, state, rung);
        break;
    case ikCoil:
        Coil(instruction, state, rung);
        break;
    case ikAndLoad:
    case ikOrLoad: {
        // The combining instructions need a saved branch. Without one the code is malformed, and
        // popping would read below the stack.
        if (rung.Depth == 0)
            throw TCodeFault{"result stack underflow"};
        const bool below = rung.Stack[--rung.Depth];
        rung.Result = instruction.Kind == ikAndLoad ? below && rung.Result : below || rung.Result;
        break;
    }
    case ikEndLine:
        rung.Closed = true;
        rung.Depth = 0;
        break;
    default:
        break;
    }
}

// Parameters sit at fixed addresses in data memory, so a call copies inputs in, runs the callee
// and copies outputs back. Without power none of this happens and the caller's output variables
// keep their values. A fault in the callee also skips the copy back.
void TInterpreter::UserCall(TPouCode &pou, const TBlockCall &call, TRungState &rung, int depth)
{
    const bool enabled = Condition(rung);
    rung.Result = enabled;
    rung.Closed = false;
    if (!enabled)
        return;
    std::vector<TPouCode> &list = call.FunctionBlock ? FImage.FunctionBlocks() : FImage.Functions();
    if (call.Index >= list.size())
        throw TCodeFault{"an instance outside its table (" + std::to_string(call.Index) + ")"};
    TPouCode &callee = list[call.Index];
    if (!call.FunctionBlock) {
        // Must come before the inputs are copied, as the initial values could otherwise overwrite
        // them.
        ApplyRecords(callee); // a function remembers nothing between calls
        Charge(callee.Records.size());
    }
    for (size_t k = 0; k < call.Inputs && k < callee.Inputs.size(); ++k) {
        const TCallOperand &operand = call.Operands[k];
        const auto [address, size] = callee.Inputs[k];
        if (operand.Source == TCallOperand::osNull)
            continue;
        // Copies the shorter of operand and parameter. A 2-byte operand for a 4-byte parameter
        // fills the first two bytes and leaves the others as they were.
        const uint32_t length = std::min<uint32_t>(size, operand.Length ? operand.Length : size);
        const uint8_t *source = operand.Source == TCallOperand::osConstant ? pou.Constants.data() + operand.Address
                                                                           : FMemory.At(operand.Address, length);
        std::copy(source, source + length, FMemory.At(address, length));
        Charge(length);
    }
    Run(callee, StateOf(callee), depth + 1);
    // Output operands follow the inputs in the list, hence the offset. Constants and empty
    // operands cannot receive a value and are passed over.
    for (size_t k = 0; call.Inputs + k < call.Operands.size() && k < callee.Outputs.size(); ++k) {
        const TCallOperand &operand = call.Operands[call.Inputs + k];
        const auto [address, size] = callee.Outputs[k];
        if (operand.Source != TCallOperand::osVariable)
            continue;
        const uint8_t *source = FMemory.At(address, size);
        std::copy(source, source + size, FMemory.At(operand.Address, size));
        Charge(size);
    }
}

// The block runs when the power flow and a connected EN both allow it. The outcome goes to ENO and
// on along the rung as its new result.
void TInterpreter::LibraryCall(TPouCode &pou, TPouState &state, const TBlockCall &call, TRungState &rung)
{
    TBlockOperands operands(FMemory, call, pou.Constants);
    bool enabled = Condition(rung);
    if (!operands.Null(call.EnableIn))
        enabled = enabled && operands.Bool(call.EnableIn);
    TBlockState *instance = nullptr;
    if (call.FunctionBlock) {
        // NoSlot is larger than a real table, so an instance outside its group ends here too.
        if (call.Slot >= state.Blocks.size())
            throw TCodeFault{"an instance outside its table (" + std::to_string(call.Index) + ")"};
        instance = &state.Blocks[call.Slot];
    }
    // While disabled the block is not run at all: its outputs, timers and edge memories stand
    // still until it is enabled again.
    const bool done = enabled && RunSystemBlock(operands, call, instance, FNow);
    // Charged after the block has run, so the watchdog notices at the next instruction. The
    // division drops remainders: 640 bytes cost 10 instructions, 63 bytes cost none.
    Charge(operands.Spanned());
    if (!operands.Null(call.EnableOut))
        operands.SetBool(call.EnableOut, done);
    rung.Result = done;
    rung.Closed = false;
}
