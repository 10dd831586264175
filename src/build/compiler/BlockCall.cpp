/*
 * Checks one call of a function or function block and appends it to the code as 16-bit words.
 * Write tries the block's parameter sets in order and takes the first that fits, then passes the
 * call to WriteUser or WriteLibrary. The checks, the library writer and the mismatch message share
 * ResolveParameterDefinition, which maps an operand's index in the call to its definition. FPin
 * holds the operand in work while a message may be logged. The caller's list of written locals
 * carries over between calls, so calls must come in program order for the initialization warning
 * to hold.
 */
#include "build/compiler/BlockCall.h"

#include "build/compiler/SpecialBuild.h"
#include "build/result/BuildResult.h"
#include "model/iec/IECDataTypes.h"
#include "model/iec/ValueEncoding.h"
#include "model/library/AvailableBlock.h"
#include "model/pou/IECFunctionBlockInstance.h"
#include "model/pou/IECLiteralReference.h"
#include "model/pou/IECVariable.h"
#include "model/pou/POU.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

#include <algorithm>

namespace {

// Fills the place of an operand, output or enable pin that the call leaves empty, so the words
// after it keep their positions.
constexpr uint32_t None16 = 0xFFFF;

// Byte data inside a call keeps every instruction at an even offset.
void PutPadded(QByteArray &code, const QByteArray &bytes)
{
    // Three bytes become four, the last being 0xFF. The length words written ahead of the data
    // count the bytes without this filler.
    code.append(bytes);
    if (bytes.size() % 2)
        code.append(char(0xFF));
}

bool IsEndOperator(TILOperator op)
{
    return op == iloFunctionEnd || op == iloFunctionBlockEnd;
}

int InputCount(const TAvailableBlock &block)
{
    return block.GetParamTypeCount(dirIn);
}

int OutputCount(const TAvailableBlock &block)
{
    return block.GetParamTypeCount(dirOut);
}

// Whether the user left EN and ENO out of a box that lets them choose.
bool EnableLeftOut(const TAvailableBlock &block, int count)
{
    // Only the total is compared, so any shortfall in a laeUserChoice block is taken to be the
    // missing EN and ENO.
    return block.FAutoEnable == laeUserChoice && count < block.Params->DefinitionCount();
}

QString TypeName(const TIECDataType *type)
{
    // A null type gives an empty name, which lets the mismatch messages be built for untyped pins
    // and references.
    return type ? type->Name : QString();
}

} // namespace

// Reference must not be null even when Address is set, because the argument of value_or is
// evaluated in either case.
uint32_t TCallParam::DataAddress() const
{
    return Address.value_or(Reference->IOAddress());
}

// The pointers, the result and the list of outputs are kept but not owned, so they must outlive
// the writer.
TBlockCallWriter::TBlockCallWriter(TPOU *pou, TController *controller, TBuildResult &result,
                                   std::vector<TIECReference *> *localOutputs, bool warnings, TLog log)
    : FPOU(pou), FController(controller), FLocalOutputs(localOutputs), FWarnings(warnings), FLog(std::move(log)),
      FResult(result)
{
}

// Without a log the message is dropped; the caller still learns of the failure from the return
// value.
void TBlockCallWriter::Error(const QString &msg) const
{
    if (FLog)
        FLog(msg, esError);
}

// Covers literals and also variables with the constant attribute. User calls treat only literals
// as inline data, so this test and the plain literal cast are not interchangeable.
bool TBlockCallWriter::IsConstant(const TIECReference *reference)
{
    return reference &&
           (dynamic_cast<const TIECLiteralReference *>(reference) || reference->Attribute() == atbConstant);
}

// Maps an operand's index in the call to its place in the interface. The two differ when a
// definition repeats or when EN and ENO are left out. The definition comes from the interface
// itself and only the type from the set, so all sets of a block share the same definitions.
bool TBlockCallWriter::ResolveParameterDefinition(const TAvailableBlock &block, const TParameterTypeSet &set, int count,
                                                  int index, TParameterType *&type, TParameterDefinition *&definition)
{
    const TInterfaceParameters &params = *block.Params;
    const int d = params.DefinitionCount();
    int position = index;
    const int m = params.GetFirstMultipleIndex();
    if (m >= 0) {
        const int p = params.GetMultiplePairsCount();
        // The repeated operands run from m up to e, and those after e are lined up with the end of
        // the definitions. With 4 definitions, one of them repeating at index 1, and 6 operands, e
        // is 1 + (6 - 3) = 4: operands 1 to 3 map to definition 1, operand 4 to 4 + 4 - 6 = 2 and
        // operand 5 to 3.
        const int e = m + (count - params.GetNotMultipleParamCount());
        if (index >= e)
            position = index + d - count;
        else if (index >= m)
            position = m + (index - m) % p;
    } else if (EnableLeftOut(block, count)) {
        // Skips EN at the front and ENO once the inputs are used up. For EN, IN1, IN2, ENO, OUT
        // the input count is 3, so operands 0, 1 and 2 map to definitions 1, 2 and 4.
        position = index == 0 ? 1 : index + 1 + (index >= InputCount(block) - 1 ? 1 : 0);
    }
    if (position < 0 || position >= d || position >= set.Count())
        return false;
    definition = params.Definition(position);
    type = set.Items(position);
    return true;
}

// Bits count inputs only, so an output between two inputs does not shift them. Literals at inputs
// 0 and 2 give 0xFFFFFFFA. Variables with the constant attribute keep their bit set, in step with
// WriteUser, which writes their address and not their value.
uint32_t TBlockCallWriter::GetConstantsControl(const TAvailableBlock &block, const TCallParams &params)
{
    uint32_t mask = 0xFFFFFFFF;
    int k = 0;
    for (size_t i = 0; i < params.size() && int(i) < block.Params->DefinitionCount(); ++i) {
        if (block.Params->Definition(int(i))->FDirection != dirIn)
            continue;
        // Shifting a 32-bit value by 32 or more is undefined in C++, hence the bound on k.
        if (dynamic_cast<const TIECLiteralReference *>(params[i].Reference) && k < 32)
            mask &= ~(1u << k);
        ++k;
    }
    return mask;
}

std::vector<uint16_t> TBlockCallWriter::ConstantsControl(const TAvailableBlock &block, const TCallParams &params,
                                                         QString &error)
{
    // A repeating input counts with its maximum, so the number of words depends on the block's
    // interface and not on how many operands this call has.
    int inputs = 0;
    for (int i = 0; i < block.Params->DefinitionCount(); ++i) {
        const TParameterDefinition *definition = block.Params->Definition(i);
        if (definition->FDirection == dirIn)
            inputs += definition->FMultiple ? definition->FMax : 1;
    }
    // Rounds up to whole words: 16 inputs take one word, 17 take two.
    const int count = (inputs + 15) / 16;
    if (count > MaxConstantsWords) {
        error = Format(_("Block %s has more inputs than its constants control holds."), {block.Name});
        return {};
    }
    std::vector<uint16_t> words(size_t(count), 0xFFFF);
    // Here the bit is the operand's index in the call, not its rank among the inputs: a constant
    // at index 18 clears bit 2 of the second word. Operands beyond the last word are passed over.
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].Reference && IsConstant(params[i].Reference) && int(i / 16) < count)
            words[i / 16] &= uint16_t(~(1u << (i % 16)));
    return words;
}

// Nothing is rolled back on failure: after false, the code and the links may already hold the
// start of the call.
bool TBlockCallWriter::Write(TAvailableBlock &block, const QString &instanceName, TILOperator op, TCallParams &params,
                             QByteArray &code, TLinkList &links)
{
    const bool user = block.Owner == loUser;
    // The comparison is by name, so it finds a block that calls itself directly, not one that does
    // so through another block.
    if (user && FPOU && block.Name == FPOU->Name()) {
        Error(Format(_("Block %s is calling itself. Recursive call is not allowed."), {block.Name}));
        return false;
    }
    // The literal mask of a user call has 32 bits. Limiting all parameters, outputs included, to
    // 32 keeps every input within it.
    if (user && block.Params->DefinitionCount() > 32) {
        Error(Format(_("Block %s has more than 32 parameters"), {block.Name}));
        return false;
    }
    const TParameterTypeSet *chosen = nullptr;
    for (int s = 0; s < block.Params->ParametersSetCount() && !chosen; ++s) {
        const TParameterTypeSet *set = block.Params->ParametersSet(s);
        // A plain misfit moves on silently to the next set. An error ends the search, as its
        // message is already logged and a further set would only repeat it or hide it.
        const TFit fit = Fits(block, *set, params);
        if (fit == fitError)
            return false;
        if (fit == fitYes)
            chosen = set;
    }
    // This has to come before ReportMismatch, which reads set 0 to build its text.
    if (!user && block.Params->ParametersSetCount() == 0) {
        Error(_("Library does not define any opcode defined for ") + block.Name);
        return false;
    }
    if (!chosen) {
        ReportMismatch(block, params);
        return false;
    }
    // A call with a name that is no variable was checked as far as it can
    // be; there is nothing to write for it.
    if (std::any_of(params.begin(), params.end(), [](const TCallParam &param) { return param.Unknown; }))
        return false;
    if (user)
        return WriteUser(block, instanceName, op, params, code, links);
    return WriteLibrary(block, *chosen, instanceName, op, params, code);
}

// Stops at the first operand that does not fit. An operand with no place in the interface counts
// as a misfit of the set, not as an error, so the mismatch message covers a wrong operand count
// too.
TBlockCallWriter::TFit TBlockCallWriter::Fits(const TAvailableBlock &block, const TParameterTypeSet &set,
                                              TCallParams &params)
{
    for (int i = 0; i < int(params.size()); ++i) {
        TParameterType *type = nullptr;
        TParameterDefinition *definition = nullptr;
        if (!ResolveParameterDefinition(block, set, int(params.size()), i, type, definition))
            return fitNo;
        // The log callback can ask Pin() during the check; the reset lets later messages count as
        // being about the whole call.
        FPin = i;
        const TFit fit = FitsParameter(block, set, params, i, *type, *definition);
        FPin = -1;
        if (fit != fitYes)
            return fit;
    }
    return fitYes;
}

// Returns fitError for breaches of the definition, which is the same in every set, and fitNo for a
// type that another set may still accept. That is why the constant and array limit checks come
// before the type comparison.
TBlockCallWriter::TFit TBlockCallWriter::FitsParameter(const TAvailableBlock &block, const TParameterTypeSet &set,
                                                       TCallParams &params, int index, const TParameterType &type,
                                                       const TParameterDefinition &definition)
{
    const TCallParam &param = params[size_t(index)];
    if (definition.FSystemObjectType != sobjNone) {
        if (!param.ObjectFound) {
            Error(Format(_("Param %s of block %s not assigned to any system object"), {definition.FName, block.Name}));
            return fitError;
        }
        return fitYes;
    }
    TIECReference *reference = param.Reference;
    if (!reference) {
        if (definition.FAcceptNull || param.Unknown)
            return fitYes;
        Error(Format(_("Param %s of block %s cannot be null"), {definition.FName, block.Name}));
        return fitError;
    }
    const bool constant = IsConstant(reference);
    if (constant && (definition.FParamType == bptVariable || definition.FDirection == dirOut)) {
        Error(Format(_("Param %s of block %s cannot be constant"), {definition.FName, block.Name}));
        return fitError;
    }
    if (!constant && definition.FParamType == bptConstant) {
        Error(Format(_("Param %s of block %s cannot be variable, a constant is required."),
                     {definition.FName, block.Name}));
        return fitError;
    }
    // A set without a data type for this pin takes any reference, and the array limits and copy
    // rules below are skipped as well.
    if (!type.FDataType)
        return fitYes;
    // Ties this pin's shape to that of another operand: both must be of the same variable kind
    // and, if arrays, have equally many elements.
    if (definition.FQtyCopyIndex >= 0) {
        const TIECReference *other = definition.FQtyCopyIndex < int(params.size())
                                         ? params[size_t(definition.FQtyCopyIndex)].Reference
                                         : nullptr;
        const QString otherName = definition.FQtyCopyIndex < block.Params->DefinitionCount()
                                      ? block.Params->Definition(definition.FQtyCopyIndex)->FName
                                      : QString();
        if (!other || other->VarType() != reference->VarType() ||
            (other->VarType() == ivtArray && other->ArrayQty() != reference->ArrayQty())) {
            Error(Format(_("Parameters %s and %s of block %s must have the same array quantity."),
                         {definition.FName, otherName, block.Name}));
            return fitError;
        }
    }
    const bool array = reference->VarType() == ivtArray;
    const int elements = array ? reference->ArrayQty() : 0;
    // Equal limits ask for an exact count: 4 and 4 accept only an array of 4 elements. Otherwise
    // each limit above zero is checked by itself, and zero leaves that side open. A reference that
    // is no array fails as soon as one limit is set.
    if (definition.FArrayMin > 0 && definition.FArrayMin == definition.FArrayMax) {
        if (!array || elements != definition.FArrayMax) {
            Error(Format(_("Parameter %s of block %s must be an array with %d elements"),
                         {definition.FName, block.Name, definition.FArrayMax}));
            return fitError;
        }
    } else {
        if (definition.FArrayMax > 0 && (!array || elements > definition.FArrayMax)) {
            Error(Format(_("Parameter %s of block %s must be an array with a maximum of %d elements"),
                         {definition.FName, block.Name, definition.FArrayMax}));
            return fitError;
        }
        if (definition.FArrayMin > 0 && (!array || elements < definition.FArrayMin)) {
            Error(Format(_("Parameter %s of block %s must be an array with a minimum of %d elements"),
                         {definition.FName, block.Name, definition.FArrayMin}));
            return fitError;
        }
    }
    if (type.FVarType != reference->VarType())
        return fitNo;
    // Data types are compared by pointer, so equal names are not enough. A generic type also
    // accepts its descendants.
    if (type.FDataType != reference->DataType()) {
        const bool generic =
            type.FDataType->Kind == dtkGeneric && (type.FDataType->GenericDataType() == gdtAny ||
                                                   TIECDataTypes::IsParent(type.FDataType, reference->DataType()));
        if (!generic)
            return fitNo;
    }
    // Two pins can each suit a generic type with different data types; this makes them agree on
    // one.
    if (definition.FCopyIndex >= 0) {
        const TIECReference *other =
            definition.FCopyIndex < int(params.size()) ? params[size_t(definition.FCopyIndex)].Reference : nullptr;
        if (!other || other->DataType() != reference->DataType())
            return fitNo;
    }
    // From here on only user blocks with a declared size are checked. For them the size must match
    // exactly, while for library blocks WriteLibraryParameter treats FMaxArraySize as an upper
    // limit.
    if (block.Owner != loUser || type.FMaxArraySize <= 0)
        return fitYes;
    if (type.FVarType == ivtArray) {
        if (reference->ArrayQty() != type.FMaxArraySize) {
            Error(Format(_("Array %s used in %s.%s must have %d elements"),
                         {reference->Name(), block.Name, definition.FName, type.FMaxArraySize}));
            return fitError;
        }
    } else if (type.FDataType->Kind == dtkElementary && reference->IsString() &&
               int(reference->Size()) != type.FMaxArraySize) {
        // A string variable of another size is an error, but a shorter literal can be adjusted to
        // the parameter.
        auto *literal = dynamic_cast<TIECLiteralReference *>(reference);
        if (!literal) {
            Error(Format(_("String %s used in %s.%s must have a size of %d"),
                         {reference->Name(), block.Name, definition.FName, type.FMaxArraySize - 4}));
            return fitError;
        }
        if (int(literal->Size()) >= type.FMaxArraySize) {
            Error(Format(_("String %s used in %s.%s must have a maximim size of %d"),
                         {literal->Value(), block.Name, definition.FName, type.FMaxArraySize - 4}));
            return fitError;
        }
        // The length is the declared size less 4, so a size of 24 gives 20, the figure the
        // messages show too. The literal object itself is changed during the check, before
        // WriteUser reads its size and bytes.
        literal->SetVarLength(type.FMaxArraySize - 4);
    }
    Q_UNUSED(set);
    return fitYes;
}

// With a single set the message can name expected against typed types, and lists just the pins
// whose data type differs. With several sets no one type is expected, so it lists what was typed
// and uses set 0 only to find the pin names.
void TBlockCallWriter::ReportMismatch(const TAvailableBlock &block, const TCallParams &params)
{
    const TInterfaceParameters &interface = *block.Params;
    try {
        if (interface.ParametersSetCount() == 1) {
            const TParameterTypeSet &set = *interface.ParametersSet(0);
            QString text = Format(_("Block %s does not match allowed data types."), {block.Name}) +
                           QStringLiteral("  ") + _("Parameters expected/typed: ");
            for (int i = 0; i < int(params.size()); ++i) {
                TParameterType *type = nullptr;
                TParameterDefinition *definition = nullptr;
                if (!ResolveParameterDefinition(block, set, int(params.size()), i, type, definition))
                    throw K7Exception(QString());
                const TIECReference *reference = params[size_t(i)].Reference;
                if (definition->FSystemObjectType != sobjNone || params[size_t(i)].Unknown ||
                    (reference && reference->DataType() == type->FDataType))
                    continue;
                text += definition->FName + QStringLiteral(" (") + TypeName(type->FDataType) + QLatin1Char('/') +
                        (reference ? TypeName(reference->DataType()) : QString()) + QStringLiteral(")    ");
            }
            Error(text);
            return;
        }
        QString text =
            Format(_("Block %s does not match allowed data types. Consult help for details about allowed data types."),
                   {block.Name}) +
            QStringLiteral("  ") + _("Parameters typed: ");
        const TParameterTypeSet &set = *interface.ParametersSet(0);
        for (int i = 0; i < int(params.size()); ++i) {
            const TIECReference *reference = params[size_t(i)].Reference;
            if (params[size_t(i)].Unknown)
                continue;
            if (!reference) {
                Error(Format(_("Parameter number %d has a non recognizable variable connected."), {i}));
                return;
            }
            if (!reference->DataType()) {
                Error(Format(_("Variable %s has no defined data type"), {reference->Name()}));
                return;
            }
            TParameterType *type = nullptr;
            TParameterDefinition *definition = nullptr;
            if (!ResolveParameterDefinition(block, set, int(params.size()), i, type, definition))
                throw K7Exception(QString());
            text +=
                definition->FName + QStringLiteral(" (") + TypeName(reference->DataType()) + QStringLiteral(")    ");
        }
        Error(text);
    } catch (const std::exception &) {
        Error(Format(_("Block %s has no parameters definition to match typed parameters"), {block.Name}));
    }
}

// A literal encodes itself, while a constant variable is encoded from its initial value. An empty
// encoding of the latter counts as a wrong format, and a K7Exception becomes a log message, so
// callers need only test the result.
bool TBlockCallWriter::LiteralBytes(const TIECReference &reference, QByteArray &bytes)
{
    const auto *literal = dynamic_cast<const TIECLiteralReference *>(&reference);
    const QString value = literal ? literal->Value() : reference.InitialValue();
    try {
        if (literal ? literal->BinaryValue(bytes) : !(bytes = EncodeVariableValue(value, reference, true)).isEmpty())
            return true;
        Error(value + QLatin1Char(' ') + _("constant has a wrong format"));
    } catch (const K7Exception &e) {
        Error(value + QLatin1Char(' ') + e.Message());
    }
    return false;
}

// Remembers each variable written by an output once, and warns when an input reads one that has
// neither an initial value nor an earlier output. It only warns; the call is still written.
void TBlockCallWriter::CheckInOutOrder(TIECReference *reference, const TParameterDefinition &definition)
{
    if (!FWarnings || !FPOU || !FLocalOutputs || !dynamic_cast<TIECVariable *>(reference))
        return;
    std::vector<TIECReference *> &outputs = *FLocalOutputs;
    const bool known = std::find(outputs.cbegin(), outputs.cend(), reference) != outputs.cend();
    if (definition.FDirection == dirOut) {
        if (!known)
            outputs.push_back(reference);
    } else if (!known && !reference->IsInitialized() && FLog) {
        FLog(Format(_("Local variable %s.%s used as input without initialization or previous output"),
                    {FPOU->Name(), reference->Name()}),
             esWarning);
    }
}

// Writes the operator, the length, the table index, the input count, the output count for function
// blocks only, the two mask words, then the inputs and the outputs.
bool TBlockCallWriter::WriteUser(const TAvailableBlock &block, const QString &instanceName, TILOperator op,
                                 const TCallParams &params, QByteArray &code, TLinkList &links)
{
    const bool function = block.Kind != bkFunctionBlock;
    const int start = int(code.size());
    PutCodeWord(code, OperatorWord(op));
    // Holds the place of the length, which is known only after the operands are written.
    PutCodeWord(code, 0);
    uint32_t index = 0;
    if (function) {
        // The link records the byte offset of the index word written next, so no word may be put
        // into the code between the two.
        links.push_back({TLinkEntry::lkFunction, block.Name, QString(), int(code.size())});
    } else {
        links.push_back({TLinkEntry::lkFunctionBlock, block.Name, instanceName, int(code.size())});
        TIECFunctionBlockInstance *instance = FPOU ? FPOU->FBInstances()->Find(block.Name, instanceName) : nullptr;
        if (!instance) {
            Error(Format(_("%s.%s is not declared as a Function Block instance."), {block.Name, instanceName}));
            return false;
        }
        index = uint32_t(FResult.FatIndex(instance));
    }
    PutCodeWord(code, index);
    PutCodeWord(code, uint32_t(InputCount(block)));
    const int outputs = OutputCount(block);
    if (!function)
        PutCodeWord(code, outputs ? uint32_t(outputs) : None16);
    const uint32_t mask = GetConstantsControl(block, params);
    // The low half of the mask goes first, so inputs 0 to 15 are in the first word.
    PutCodeWord(code, mask & 0xFFFF);
    PutCodeWord(code, mask >> 16);
    const int definitions = block.Params->DefinitionCount();
    for (int i = 0; i < int(params.size()) && i < definitions; ++i) {
        const TParameterDefinition &definition = *block.Params->Definition(i);
        if (definition.FDirection != dirIn)
            continue;
        TIECReference *reference = params[size_t(i)].Reference;
        if (!reference) {
            // An empty input fills both the size and the address word, taking as much room as a
            // variable.
            PutCodeWord(code, None16);
            PutCodeWord(code, None16);
            continue;
        }
        PutCodeWord(code, reference->Size());
        if (dynamic_cast<TIECLiteralReference *>(reference)) {
            QByteArray bytes;
            if (!LiteralBytes(*reference, bytes))
                return false;
            PutPadded(code, bytes);
        } else {
            // Inputs are checked before this call's outputs are recorded, so a variable that is
            // both input and output here does not count as already written.
            CheckInOutOrder(reference, definition);
            PutCodeWord(code, params[size_t(i)].DataAddress() & 0xFFFF);
        }
    }
    // A block without outputs still gets one word in their place.
    if (outputs == 0)
        PutCodeWord(code, None16);
    for (int i = 0; outputs && i < int(params.size()) && i < definitions; ++i) {
        const TParameterDefinition &definition = *block.Params->Definition(i);
        if (definition.FDirection != dirOut)
            continue;
        TIECReference *reference = params[size_t(i)].Reference;
        if (reference)
            CheckInOutOrder(reference, definition);
        PutCodeWord(code, reference ? params[size_t(i)].DataAddress() & 0xFFFF : None16);
    }
    // Counted in words from the operator on, including the operator and the length word itself. A
    // function with one variable input and one output takes 6 words of header, 2 for the input and
    // 1 for the output, so 9. The end-of-line word below is added afterwards and is not counted.
    const uint32_t length = uint32_t(code.size() - start) / 2;
    code[start + 2] = char(length & 0xFF);
    code[start + 3] = char((length >> 8) & 0xFF);
    if (IsEndOperator(op))
        PutCodeWord(code, OperatorWord(iloEndLine));
    return true;
}

bool TBlockCallWriter::WriteLibrary(TAvailableBlock &block, const TParameterTypeSet &set, const QString &instanceName,
                                    TILOperator op, TCallParams &params, QByteArray &code)
{
    // The opcode belongs to the chosen set, so the same block can have a different opcode for each
    // combination of types.
    PutCodeWord(code, uint32_t(set.FOpcode) & 0xFFFF);
    // A recipe call leaves here with just its opcode written: no constants words, operands,
    // instance index or end-of-line word follow.
    if (block.Name.compare(QLatin1String("RECIPE"), Qt::CaseInsensitive) == 0)
        return BuildRecipe(block, params, FController, FResult.Recipes(), FLog);
    if (block.FSpecialBuild && block.Kind == bkFunctionBlock &&
        !ApplySpecialBuild(block, instanceName, params, FPOU, FController, FResult.Claims(), FLog, FResult))
        return false;
    if (block.FAcceptConstant) {
        QString error;
        const std::vector<uint16_t> words = ConstantsControl(block, params, error);
        if (!error.isEmpty()) {
            Error(error);
            return false;
        }
        // The size is stored in the block itself, which is why it is passed as non-const; the next
        // call of the same block overwrites it.
        block.FConstantBytes = int(words.size()) * 2;
        for (uint16_t word : words)
            PutCodeWord(code, word);
    }
    if (!WriteLibraryParameters(block, set, params, code))
        return false;
    if (block.Kind == bkFunctionBlock) {
        // An instance keeps its state between calls, which a function has no place for.
        if (FPOU && FPOU->Kind() == kinFunction) {
            Error(_("Function Block can't be used inside a Function because it keeps state information."));
            return false;
        }
        const auto *instance = FPOU ? dynamic_cast<const TIECFunctionBlockInstance *>(
                                          FPOU->FBInstances()->FindVariableOfBlock(block.Name, instanceName))
                                    : nullptr;
        if (!instance) {
            Error(QStringLiteral("Block %1.%2 is not defined").arg(block.Name, instanceName));
            return false;
        }
        // Library calls store one less than the number InstanceIndexIn returns, unlike user calls,
        // which store the FatIndex result unchanged.
        PutCodeWord(code, uint32_t(InstanceIndexIn(FResult, *instance) - 1) & 0xFFFF);
    }
    if (IsEndOperator(op))
        PutCodeWord(code, OperatorWord(iloEndLine));
    return true;
}

bool TBlockCallWriter::WriteLibraryParameters(const TAvailableBlock &block, const TParameterTypeSet &set,
                                              const TCallParams &params, QByteArray &code)
{
    const int count = int(params.size());
    const bool placeholders = EnableLeftOut(block, count);
    const int inputs = InputCount(block);
    const bool onlyEno = OutputCount(block) == 1;
    // With no operands at all the loop below would not run, so the words for EN and ENO are
    // written here.
    if (placeholders && count == 0) {
        PutCodeWord(code, None16);
        PutCodeWord(code, None16);
        return true;
    }
    const TParameterDefinition *previous = nullptr;
    for (int i = 0; i < count; ++i) {
        // For EN, IN1, IN2, ENO, OUT with both enables left out, the input count is 3: one word
        // goes before operand 0 for EN and one before operand 2 for ENO. If ENO is the only
        // output, no operand follows it, so its word is put after the last input at the end of the
        // loop.
        if (placeholders && (i == 0 || (!onlyEno && i == inputs - 1)))
            PutCodeWord(code, None16);
        TParameterType *type = nullptr;
        TParameterDefinition *definition = nullptr;
        if (!ResolveParameterDefinition(block, set, count, i, type, definition)) {
            ReportMismatch(block, params);
            return false;
        }
        // A run of operands of the same repeating definition is led once by the number of repeated
        // operands and the element size. With 5 operands and 3 fixed parameters the number is 2.
        if (definition->FMultiple && definition != previous) {
            PutCodeWord(code, uint32_t(count - block.Params->GetNotMultipleParamCount()));
            PutCodeWord(code, type->FDataType ? uint32_t(type->FDataType->Size) : 0);
        }
        previous = definition;
        FPin = i;
        const bool written = WriteLibraryParameter(block, set, params, i, code);
        FPin = -1;
        if (!written)
            return false;
        if (placeholders && onlyEno && i == inputs - 2)
            PutCodeWord(code, None16);
    }
    return true;
}

bool TBlockCallWriter::WriteLibraryParameter(const TAvailableBlock &block, const TParameterTypeSet &set,
                                             const TCallParams &params, int index, QByteArray &code)
{
    TParameterType *type = nullptr;
    TParameterDefinition *definition = nullptr;
    // The result can be ignored because the caller has just resolved the same index with success.
    ResolveParameterDefinition(block, set, int(params.size()), index, type, definition);
    const TCallParam &param = params[size_t(index)];
    if (param.Object != sobjNone || definition->FSystemObjectType != sobjNone) {
        QByteArray value;
        if (!FController || !FController->BinaryValueOfSystemObject(param.ObjectName, param.Object, value)) {
            Error(Format(_("Parameter %s not assigned to any system object"), {definition->FName}));
            return false;
        }
        // A system object takes a single word, so no more than its first two bytes are used.
        PutPadded(code, value.left(2));
        return true;
    }
    TIECReference *reference = param.Reference;
    const TParameterBuildType build = type->FBuildType;
    // Tells whether a variable takes two words in this layout, so that an empty operand fills
    // equally many.
    const bool pair = build != pbtAddress && build != pbtLength;
    if (!reference) {
        PutCodeWord(code, None16);
        if (pair)
            PutCodeWord(code, None16);
        return true;
    }
    if (type->FMaxArraySize > 0 && type->FVarType == ivtArray && reference->VarType() == ivtArray &&
        reference->ArrayQty() > type->FMaxArraySize) {
        Error(Format(_("Array %s used in %s.%s can be %d maximum wide"),
                     {reference->Name(), block.Name, definition->FName, type->FMaxArraySize}));
        return false;
    }
    // Gives the element length of the operand that the type points to, or the operand's own length
    // if there is no such operand.
    auto elementLength = [&](uint32_t own) {
        const int k = type->FCopyElementLengthIndex;
        if (k >= 0 && k < int(params.size()) && params[size_t(k)].Reference)
            return params[size_t(k)].Reference->ElementLength();
        return own;
    };
    if (IsConstant(reference)) {
        QByteArray bytes;
        if (!LiteralBytes(*reference, bytes))
            return false;
        // A constant has its bytes in place of an address, so the length comes first in both
        // orders. The address-only and length-only layouts get the bytes without a length.
        if (build == pbtAddressAndLength || build == pbtLengthAndAddress)
            PutCodeWord(code, uint32_t(bytes.size()));
        else if (build == pbtOtherElementLengthAndAddress)
            PutCodeWord(code, elementLength(uint32_t(bytes.size())));
        PutPadded(code, bytes);
        return true;
    }
    CheckInOutOrder(reference, *definition);
    const uint32_t address = param.DataAddress() & 0xFFFF;
    switch (build) {
    case pbtAddress:
        PutCodeWord(code, address);
        break;
    case pbtLength:
        PutCodeWord(code, reference->Size());
        break;
    case pbtAddressAndLength:
        PutCodeWord(code, address);
        PutCodeWord(code, reference->Size());
        break;
    case pbtLengthAndAddress:
        PutCodeWord(code, reference->Size());
        PutCodeWord(code, address);
        break;
    case pbtOtherElementLengthAndAddress:
        PutCodeWord(code, elementLength(reference->Size()));
        PutCodeWord(code, address);
        break;
    }
    return true;
}
