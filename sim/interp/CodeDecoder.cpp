/*
 * Walks a piece of code word by word and builds the instruction list, call records and constant
 * pool that a TPouCode carries. Decode sets the cursor FAt and its limit FEnd, and DecodeWord
 * picks the form of each instruction, handing block calls to DecodeUser or DecodeLibrary. Words
 * are read through Next and literal bytes through Constant, and both keep to FEnd and count into
 * FWords. Jump and call targets stay image addresses until the whole code is decoded, then
 * ResolveTargets turns them into indexes. The table must have its headers and group counters read
 * before Decode runs.
 */
#include "CodeDecoder.h"

#include "CodeImage.h"
#include "LibraryBlocks.h"
#include "build/compiler/CodeWords.h"
#include "build/compiler/SystemOpcodes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Stands in an operand's place when nothing is connected there; such an operand keeps its default
// source.
constexpr uint16_t None = CodeWords::None;
constexpr int LoadRows = 3; // LD, AND, OR

// Tells which contacts and coils need a slot of their own to remember an earlier state: columns 2
// and 3 in the contact rows, 8 to 10 in the coil rows.
bool IsTransition(int row, int column)
{
    if (row < LoadRows)
        return column == 2 || column == 3;
    return column == 8 || column == 9 || column == 10;
}

} // namespace

// The result is false in every case, so that a decoding method can report and give up in one
// return. The offset is that of the instruction's first word, not of the word where reading
// stopped.
bool TCodeDecoder::Fault(TPouCode &pou, const char *what)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s at code offset %u of %s", what, FInstructionStart - FBegin,
                  pou.Name().c_str());
    pou.Fault = text;
    return false;
}

// Reads a little-endian word. At the limit it leaves the cursor, the count and the word as they
// were, so the caller must test the result before using the word.
bool TCodeDecoder::Next(uint16_t &word)
{
    if (FAt + 2 > FEnd)
        return false;
    word = uint16_t(FImage[FAt] | FImage[FAt + 1] << 8);
    FAt += 2;
    ++FWords;
    return true;
}

// A fault returns before the end instruction is added, the targets resolved and the steps built.
// The count returned then still includes the words read up to the fault.
uint64_t TCodeDecoder::Decode(TPouCode &pou)
{
    FWords = 0;
    FSlots.clear();
    FBegin = FAt = pou.CodeAddress;
    FEnd = pou.CodeAddress + pou.CodeSize;
    // Next compares with FEnd alone, so this check is what keeps its reads inside the image.
    // FInstructionStart is set first because Fault computes the offset from it.
    if (FEnd > FLength) {
        FInstructionStart = FBegin;
        Fault(pou, "code past the end of the image");
        return 0;
    }
    for (;;) {
        FInstructionStart = FAt;
        uint16_t word = 0;
        // Code may end with its end word or simply run out; a single odd byte left over ends it
        // too.
        if (!Next(word) || word == CodeWords::EndOfCode)
            break;
        if (!DecodeWord(word, pou))
            return FWords;
    }
    // The end instruction takes the offset of the end word, or of the first byte after the code
    // when there is none, so a jump to either place finds an instruction.
    TInstruction end;
    end.Kind = ikEnd;
    end.CodeOffset = FInstructionStart - FBegin;
    pou.Code.push_back(end);
    // Has to wait until the list is complete, as a jump may lead forward to an instruction not yet
    // decoded.
    ResolveTargets(pou);
    pou.Steps.Build(pou.Code);
    return FWords;
}

// Simple instructions are appended at the bottom; the two block decoders append their own and
// return directly. A word that matches none of the fixed forms is looked up as a library opcode.
bool TCodeDecoder::DecodeWord(uint16_t word, TPouCode &pou)
{
    TInstruction instruction;
    instruction.CodeOffset = FInstructionStart - FBegin;
    int row = 0, column = 0;
    uint16_t low = 0, high = 0;
    if (CodeWords::FindLogicWord(word, row, column)) {
        instruction.Kind = row < LoadRows ? ikContact : ikCoil;
        instruction.Row = uint8_t(row);
        instruction.Column = uint8_t(column);
        if (!Next(instruction.Address))
            return Fault(pou, "a contact or coil without its variable");
        // Each such contact or coil takes the next slot of this code, even when two of them name
        // the same variable.
        if (IsTransition(row, column))
            instruction.Slot = pou.EdgeSlots++;
    } else if (word == CodeWords::AndLoad || word == CodeWords::OrLoad) {
        instruction.Kind = word == CodeWords::AndLoad ? ikAndLoad : ikOrLoad;
    } else if (word == CodeWords::Return) {
        instruction.Kind = ikReturn;
    } else if (word == CodeWords::EndLine) {
        instruction.Kind = ikEndLine;
    } else if (word == CodeWords::Jump || word == CodeWords::Call) {
        if (!Next(low) || !Next(high))
            return Fault(pou, "a jump or call without its target");
        instruction.Kind = word == CodeWords::Jump ? ikJump : ikCall;
        // The low word comes first: 0x1234 then 0x0001 gives 0x00011234. It is still an address in
        // the image here.
        instruction.Target = uint32_t(low) | uint32_t(high) << 16;
    } else if (word == CodeWords::UserFunction || word == CodeWords::UserFunctionBlock) {
        return DecodeUser(word, pou);
    } else {
        return DecodeLibrary(word, pou);
    }
    pou.Code.push_back(instruction);
    return true;
}

// A literal's bytes go to the constant pool; the code keeps them padded to
// an even count.
bool TCodeDecoder::Constant(int bytes, TPouCode &pou, TCallOperand &operand)
{
    // Five bytes occupy six in the code, so the cursor moves by 6 and three words are counted,
    // while the pool receives only the five.
    const uint32_t padded = uint32_t(bytes + bytes % 2);
    // Pool offsets and lengths are kept in 16 bits, hence the bound on the pool's size. Nothing
    // has moved yet when this fails.
    if (bytes < 0 || FAt + padded > FEnd || pou.Constants.size() + size_t(bytes) > 0xFFFF)
        return false;
    operand.Source = TCallOperand::osConstant;
    // For a constant the address is an offset into pou.Constants, not into data memory.
    operand.Address = uint16_t(pou.Constants.size());
    operand.Length = uint16_t(bytes);
    pou.Constants.insert(pou.Constants.end(), FImage + FAt, FImage + FAt + bytes);
    FAt += padded;
    FWords += padded / 2;
    return true;
}

// After the call word come the length, the index, the input count, for a function block an output
// count, and two mask words; the operands follow.
bool TCodeDecoder::DecodeUser(uint16_t word, TPouCode &pou)
{
    TBlockCall call;
    call.FunctionBlock = word == CodeWords::UserFunctionBlock;
    call.CodeOffset = FInstructionStart - FBegin;
    uint16_t length = 0, inputs = 0, outputs = 0, maskLow = 0, maskHigh = 0;
    if (!Next(length) || !Next(call.Index) || !Next(inputs) || (call.FunctionBlock && !Next(outputs)) ||
        !Next(maskLow) || !Next(maskHigh))
        return Fault(pou, "a block call cut short");
    // The length counts words from the call word itself: a call at 100 with length 9 ends at 118.
    // A length too short for the words already read puts the end before FAt and is refused.
    const uint32_t end = FInstructionStart + 2 * uint32_t(length);
    if (end > FEnd || end < FAt)
        return Fault(pou, "a block call longer than the code");
    const uint32_t mask = uint32_t(maskLow) | uint32_t(maskHigh) << 16;
    FEnd = end; // operands never read past the call
    // FEnd must return to this value after the call; left narrowed, it would make the main loop
    // take the end of the call for the end of the code.
    const uint32_t codeEnd = pou.CodeAddress + pou.CodeSize;
    for (int k = 0; k < inputs && FAt < end; ++k) {
        TCallOperand operand;
        uint16_t size = 0, address = 0;
        if (!Next(size))
            break;
        // A clear mask bit marks a literal. With three inputs and mask 0x5, input 1 is a literal
        // and inputs 0 and 2 are variables. The mask covers 32 inputs; later ones are read as
        // variables.
        const bool literal = k < 32 && !(mask & (1u << k));
        if (literal) {
            if (!Constant(size, pou, operand)) {
                FEnd = codeEnd;
                return Fault(pou, "a literal longer than its block call");
            }
        } else if (Next(address) && !(size == None && address == None)) {
            operand.Source = TCallOperand::osVariable;
            operand.Address = address;
            operand.Length = size;
        }
        call.Operands.push_back(operand);
        ++call.Inputs;
    }
    // Outputs are addresses without a size, and they go on to the end that the call's length sets.
    // An unconnected one is still pushed, to keep the positions of those after it.
    for (uint16_t address = 0; FAt < end && Next(address);) {
        TCallOperand operand;
        if (address != None) {
            operand.Source = TCallOperand::osVariable;
            operand.Address = address;
        }
        call.Operands.push_back(operand);
    }
    FEnd = codeEnd;
    FAt = end;
    TInstruction instruction;
    instruction.Kind = ikUserCall;
    instruction.CodeOffset = call.CodeOffset;
    // The instruction refers to its call by position in pou.Calls, so the index is taken before
    // the call is appended.
    instruction.Target = uint32_t(pou.Calls.size());
    pou.Calls.push_back(std::move(call));
    pou.Code.push_back(instruction);
    return true;
}

bool TCodeDecoder::DecodeOperand(const TSystemOpcodeParam &param, bool constant, int size, TPouCode &pou,
                                 TCallOperand &operand)
{
    uint16_t first = 0, second = 0;
    // These two builds take one word in the code, the others two.
    const bool pair = param.Build != pbAddress && param.Build != pbLength;
    if (constant) {
        // A literal of a two-word build is preceded by its byte count; otherwise its length is the
        // size passed in.
        if (pair && !Next(first))
            return false;
        return Constant(pair ? first : size, pou, operand);
    }
    if (!Next(first) || (pair && !Next(second)))
        return false;
    // Unconnected is a valid state, not a failure. A pair counts as unconnected only when both
    // words say so.
    if (first == None && (!pair || second == None))
        return true;
    operand.Source = TCallOperand::osVariable;
    switch (param.Build) {
    case pbAddress:
        operand.Address = first;
        operand.Length = uint16_t(size);
        break;
    case pbLength: // the code gives the size alone: nothing to read or write
        operand.Source = TCallOperand::osNull;
        operand.Length = first;
        break;
    case pbAddressAndLength:
        operand.Address = first;
        operand.Length = second;
        break;
    case pbLengthAndAddress:
    case pbElementLengthAndAddress:
        operand.Length = first;
        operand.Address = second;
        break;
    }
    return true;
}

bool TCodeDecoder::DecodeLibrary(uint16_t opcode, TPouCode &pou)
{
    // The table entry supplies the parameter list, the enable positions and the instance group
    // that steer the rest of the decoding.
    const TSystemOpcode *entry = FindSystemOpcode(opcode);
    if (!entry) {
        char what[48];
        std::snprintf(what, sizeof what, "unknown code word 0x%04X", opcode);
        return Fault(pou, what);
    }
    TBlockCall call;
    call.Opcode = opcode;
    call.Behaviour = uint16_t(BehaviourOf(entry->Block));
    call.Variant = entry->Variant;
    call.FunctionBlock = entry->FunctionBlock;
    call.CodeOffset = FInstructionStart - FBegin;
    TInstruction instruction;
    instruction.Kind = ikLibraryCall;
    instruction.CodeOffset = call.CodeOffset;
    instruction.Target = uint32_t(pou.Calls.size());
    // The recipe block is its opcode alone: the recipe handshake lives in
    // the recipes binary.
    if (std::strcmp(entry->Block, "RECIPE") == 0) {
        pou.Calls.push_back(std::move(call));
        pou.Code.push_back(instruction);
        return true;
    }
    // A box may lack its last outputs: the instance word then comes early.
    // The image's count of the block's instances tells the layouts apart.
    const uint32_t start = FAt;
    const size_t pool = pou.Constants.size();
    const uint64_t words = FWords;
    const int64_t instances = FTable.InstanceCount(entry->MaximumId);
    // A try moves the cursor, counts words and adds literals to the pool, so each one first puts
    // all three back. Otherwise words would be counted twice and unused literals would stay in the
    // pool.
    auto attempt = [&](int dropped, TBlockCall &into) {
        FAt = start;
        FWords = words;
        pou.Constants.resize(pool);
        into = call;
        return DecodeOperands(*entry, dropped, pou, into) && (!into.FunctionBlock || Next(into.Index));
    };
    int dropped = 0;
    TBlockCall decoded;
    // The fullest layout is tried first, and the first whose instance word is below the count
    // wins. With 5 instances, a full layout that reads 900 as its index is passed over, and one
    // output fewer that reads 3 is taken.
    if (call.FunctionBlock && instances >= 0)
        for (int tried = 0; tried <= TrailingOutputs(*entry); ++tried)
            if (attempt(tried, decoded) && decoded.Index < instances) {
                dropped = tried;
                break;
            }
    // Decodes again with the chosen layout, since the last try may have been another. With no
    // count, or no layout that fits, this is the full one.
    if (!attempt(dropped, decoded))
        return Fault(pou, "a block call cut short");
    call = std::move(decoded);
    // Each block type numbers its instances from its group's own 0: the
    // state belongs to the group and the index.
    if (call.FunctionBlock) {
        call.Slot = NoSlot;
        if (instances < 0 || call.Index < instances) {
            // Blocks without a group are keyed by behaviour, moved up by 1000: behaviour 7 becomes
            // 1007, apart from the small group numbers.
            const auto key =
                std::make_pair(int(entry->MaximumId < 0 ? 1000 + call.Behaviour : entry->MaximumId), call.Index);
            const auto found = FSlots.find(key);
            if (found != FSlots.end()) {
                call.Slot = found->second;
            } else {
                // Calls that name the same instance share one slot within this code. The key is
                // recorded in the same step, so keys stand in the order their slots were given
                // out.
                call.Slot = FSlots[key] = pou.InstanceSlots++;
                pou.InstanceKeys.push_back(key);
            }
        }
    }
    pou.Calls.push_back(std::move(call));
    pou.Code.push_back(instruction);
    return true;
}

int TCodeDecoder::TrailingOutputs(const TSystemOpcode &entry)
{
    int trailing = 0;
    // Counts back from the last parameter to the first that cannot be dropped: an input, a
    // multiple parameter or the enable output. For EN, IN, ENO, Q1, Q2 the result is 2.
    for (int d = entry.ParamCount - 1; d >= 0 && d != entry.EnableOut; --d) {
        const TSystemOpcodeParam &param = SystemOpcodeParams[entry.FirstParam + d];
        if (!param.Output || param.Multiple)
            break;
        ++trailing;
    }
    return trailing;
}

// The operands in definition order; the last `dropped` outputs are not in
// the code and stay null.
bool TCodeDecoder::DecodeOperands(const TSystemOpcode &entry, int dropped, TPouCode &pou, TBlockCall &call)
{
    const TSystemOpcodeParam *params = SystemOpcodeParams + entry.FirstParam;
    const int count = entry.ParamCount;
    int counted = 0;
    // A multiple input counts with its maximum, not its actual number, so the number of mask words
    // is fixed for a block. Three single inputs and one of up to 32 make 35, hence three words.
    for (int d = 0; d < count; ++d)
        counted += params[d].Output ? 0 : params[d].Multiple ? params[d].Max : 1;
    uint32_t constants[17] = {};
    const int words = entry.AcceptConstant ? std::min((counted + 15) / 16, 17) : 0;
    for (int w = 0; w < words; ++w) {
        uint16_t word = 0;
        if (!Next(word))
            return false;
        constants[w] = word;
    }
    // A clear bit marks a constant, as in user calls: operand 18 is bit 2 of word 1. Operands
    // beyond the mask are variables.
    auto isConstant = [&](int k) { return k / 16 < words && !(constants[k / 16] & (1u << (k % 16))); };
    // A box whose EN and ENO the user left out holds 0xFFFF in their places
    // and counts its constants without them.
    const bool leftOut =
        entry.AutoEnable == 2 && FAt + 2 <= FEnd && uint16_t(FImage[FAt] | FImage[FAt + 1] << 8) == None;
    bool outputs = false;
    // Counts the operands really read from the code, in step with the mask bits; dropped and
    // left-out ones do not advance it.
    int k = 0;
    for (int d = 0; d < count; ++d) {
        const TSystemOpcodeParam &param = params[d];
        if (param.Output && !outputs) {
            outputs = true;
            call.Inputs = uint16_t(call.Operands.size());
        }
        // These are positions among the operands, which differ from parameter numbers once a
        // multiple parameter before them has expanded to several values.
        if (d == entry.EnableIn)
            call.EnableIn = int(call.Operands.size());
        if (d == entry.EnableOut)
            call.EnableOut = int(call.Operands.size());
        TCallOperand absent;
        absent.Type = param.Type;
        if (d >= count - dropped) {
            call.Operands.push_back(absent);
            continue;
        }
        // The test above only peeked at the word, so it is consumed here.
        if (leftOut && (d == entry.EnableIn || d == entry.EnableOut)) {
            uint16_t placeholder = 0;
            if (!Next(placeholder))
                return false;
            call.Operands.push_back(absent);
            continue;
        }
        int values = 1;
        int size = SystemTypeSize(param.Type);
        // A multiple parameter brings its own count and element size, which replace the size of
        // its type.
        if (param.Multiple) {
            uint16_t n = 0, s = 0;
            if (!Next(n) || !Next(s) || n > 256)
                return false;
            values = n;
            size = s;
        }
        for (int v = 0; v < values; ++v) {
            TCallOperand operand;
            operand.Type = param.Type;
            if (!DecodeOperand(param, !param.Output && isConstant(k), size, pou, operand))
                return false;
            call.Operands.push_back(operand);
            ++k;
        }
    }
    if (!outputs)
        call.Inputs = uint16_t(call.Operands.size());
    return true;
}

// Jump targets become instruction indexes, call targets program indexes.
void TCodeDecoder::ResolveTargets(TPouCode &pou)
{
    // Has one entry more than the code has words, for an end instruction just past the last one.
    // Words inside an instruction keep 0xFFFFFFFF, so a jump into the middle of one gets no
    // target.
    std::vector<uint32_t> at(pou.CodeSize / 2 + 1, 0xFFFFFFFF); // instruction by code word
    for (size_t i = 0; i < pou.Code.size(); ++i)
        if (pou.Code[i].CodeOffset / 2 < at.size())
            at[pou.Code[i].CodeOffset / 2] = uint32_t(i);
    for (TInstruction &instruction : pou.Code) {
        if (instruction.Kind == ikCall) {
            const int program = FTable.ProgramAt(instruction.Target);
            instruction.Target = program < 0 ? 0xFFFFFFFF : uint32_t(program);
        } else if (instruction.Kind == ikJump) {
            const uint32_t target = instruction.Target;
            // Jump targets are image addresses: with code at 0x200, target 0x20A is offset 10,
            // word 5. A target before the code wraps here, and the comparison below turns it away.
            const uint64_t offset = uint64_t(target) - pou.CodeAddress;
            instruction.Target = target >= pou.CodeAddress && offset % 2 == 0 && offset / 2 < at.size()
                                     ? at[size_t(offset / 2)]
                                     : 0xFFFFFFFF;
        }
    }
}
