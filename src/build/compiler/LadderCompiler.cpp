/*
 * Turns a ladder POU into controller code in two passes: GenerateIL writes an instruction-list
 * text rung by rung, and AssembleIL runs a state machine over that text, emitting code words and
 * link entries. Names become addresses in the second pass; jump and call targets stay zero there
 * and are recorded as links by name. The position in the text (FTokens, FHeadingLine, FRungNumber,
 * FPin, currentLineNumber) is kept in members, so that a lookup deep in the call chain can report
 * the rung and element it concerns. FPOU, FTarget and FResult must be set before either pass,
 * which both Compile overloads do.
 */
#include "build/compiler/LadderCompiler.h"

#include "build/compiler/ILLineNote.h"
#include "build/compiler/RungPlaces.h"
#include "build/compiler/RungTranslator.h"
#include "build/compiler/TokenList.h"
#include "build/driver/BinWriter.h"
#include "build/result/BuildResult.h"
#include "ladder/elements/LadderBlockStyle.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/UsedVariables.h"
#include "model/iec/IECDataTypes.h"
#include "model/iec/Literals.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/SystemLibraries.h"
#include "model/pou/IECFunctionBlockInstance.h"
#include "model/services/QualifiedNames.h"
#include "model/task/Tasks.h"
#include "platform/Cp1252.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

#include <QSet>
#include <algorithm>
#include <string_view>
#include <typeinfo>

namespace {

// The low word goes first: 0x12345678 is written as the words 0x5678 and 0x1234, so its bytes are
// 78 56 34 12.
void PutLong(QByteArray &code, uint32_t value)
{
    PutCodeWord(code, value & 0xFFFF);
    PutCodeWord(code, value >> 16);
}

// The text of a view as a standard view: its comparisons are inline, where
// a view's against a Latin-1 text is a library call, and the assembler
// compares every token of every rung.
std::u16string_view Chars(QStringView text)
{
    return {text.utf16(), size_t(text.size())};
}

// A rung heading's number: the digits the translator writes read straight,
// since every rung has a heading; any other text as toInt reads it.
int HeadingNumber(QStringView text, bool &number)
{
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    // Nine digits always fit an int (at most 999999999), so the loop below needs no overflow
    // check. Longer or empty text goes to toInt, which reports failure through the flag.
    if (text.isEmpty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), digit))
        return text.toInt(&number);
    int value = 0;
    for (const QChar c : text)
        value = value * 10 + (c.unicode() - u'0');
    number = true;
    return value;
}

} // namespace

void TLadderCompiler::Error(const QString &msg, int line, TRungPlace place) const
{
    Log(msg, esError, line, place);
}

void TLadderCompiler::Log(const QString &msg, TCompileErrorSeverity severity, int line, TRungPlace place) const
{
    // Counts errors but not warnings, and does so even when no receiver is set: LoadLogicParameter
    // compares the count before and after a lookup to learn whether the lookup has already
    // reported its failure.
    FErrorCount += severity == esError;
    if (LogError)
        LogError(msg, severity, line, FTokens && place.Element < 0 ? AssembledPlace() : place);
}

TRungPlace TLadderCompiler::AssembledPlace() const
{
    // The rung number was read from the text, so it is checked against the POU before it is used
    // as an index. Before the first heading the line is -1 and the number 0, and no place is
    // given.
    if (!FTokens || !FPOU || FHeadingLine < 0 || FRungNumber < 1 || FRungNumber > FPOU->Rungs.Count())
        return {};
    const int line = FTokens->LineIndex();
    const TILText &text = FTokens->Lines();
    if (line < FHeadingLine || line >= text.Count())
        return {};
    return ElementOfLine(*FPOU->Rungs.Items(FRungNumber - 1), text.Lines(FHeadingLine, line - FHeadingLine + 1),
                         line - FHeadingLine, FPin);
}

bool TLadderCompiler::Compile(TPOULadder *pou, TCompiledPou &target, TBuildResult *result)
{
    FPOU = pou;
    FTarget = &target;
    // Falls back to a result of its own, so that FResult is never null afterwards; Assemble
    // dereferences it for block calls.
    FResult = result ? result : &FOwnResult;
    FLiterals.Clear();
    target.StartCompile();
    target.UsedLocals().clear();
    target.LocalOutputs().clear();
    // A box unlike its prototype cannot be checked further; any other error
    // leaves the rest to check, so that one compile names them all.
    const bool labels = ValidateLabels(pou);
    if (!ValidatePrototypes(pou))
        return false;
    const bool translated = GenerateIL(pou);
    // AssembleIL stands first so that && cannot skip it: the rungs that did translate are still
    // assembled and their errors named, even when another rung or a label failed.
    return AssembleIL(pou) && translated && labels;
}

// Compiles one rung without checking the POU's labels or block prototypes. The rest follows the
// same two passes, again with the assembly placed ahead of the translation's result.
bool TLadderCompiler::Compile(TPOULadder *pou, const TRung *rung, TCompiledPou &target, TBuildResult *result)
{
    FPOU = pou;
    FTarget = &target;
    FResult = result ? result : &FOwnResult;
    FLiterals.Clear();
    target.StartCompile();
    const bool translated = GenerateIL(pou, rung);
    return AssembleIL(pou) && translated;
}

bool TLadderCompiler::ValidateLabels(TPOULadder *pou)
{
    QStringList labels;
    bool result = true;
    for (int i = 0; i < pou->Rungs.Count(); ++i) {
        const QString &label = pou->Rungs.Items(i)->FLabelName;
        if (label.isEmpty())
            continue;
        // Each repeat is reported at its own rung, the first use is not: a label on rungs 2, 5 and
        // 7 gives errors for 5 and 7.
        if (labels.contains(label)) {
            Error(_("Duplicated Label: ") + label, i + 1);
            result = false;
        }
        labels << label;
    }
    return result;
}

bool TLadderCompiler::ValidatePrototypes(TPOULadder *pou)
{
    bool result = true;
    for (int i = 0; i < pou->Rungs.Count(); ++i) {
        const TLadderBlocks &elements = pou->Rungs.Items(i)->LadderBlocks;
        for (int n = 0; n < elements.Count(); ++n) {
            TLadderComplexBlock *box = AsComplexBlock(elements.Items(n));
            if (!box)
                continue;
            // Caught box by box, so that one bad block does not hide the others. Only an exception
            // fails the check; a block whose adjusted prototype awaits confirmation gives a
            // warning and compiles.
            try {
                bool exists = false;
                box->ValidatePrototype(exists);
                if (!box->Validated)
                    Log(Format(_("Block %s had it's prototype adjusted but was not confirmed by user. Right "
                                 "click it to confirm."),
                               {box->Name}),
                        esWarning, i + 1, {n});
            } catch (const K7Exception &e) {
                Error(e.Message(), i + 1, {n});
                result = false;
            }
        }
    }
    return result;
}

bool TLadderCompiler::GenerateIL(TPOULadder *pou, const TRung *onlyRung)
{
    TILText lines;
    // A contact driving a coil takes some eighty characters (heading, two
    // operators, END_LINE, blank): a text grown line by line reallocates
    // its way up.
    lines.Reserve((onlyRung ? 1 : qsizetype(pou->Rungs.Count())) * 80 + 8);
    bool result = true;
    TRungTranslator translator(FController ? FResult : nullptr, FPOU);
    for (int i = 0; i < pou->Rungs.Count(); ++i) {
        const TRung *rung = pou->Rungs.Items(i);
        // The counter runs on over the rungs left out, so a single rung keeps its place in the
        // POU: the third rung is still headed and reported as 3.
        if (onlyRung && rung != onlyRung)
            continue;
        QString error;
        if (!translator.Translate(*rung, i + 1, lines, error)) {
            Error(error, i + 1);
            result = false;
        }
    }
    // A program that no task runs can only be reached by a call from another one, as
    // LoadLogicParameter demands of its callees, so its code has to end by returning to the
    // caller. A single rung compiled for checking gets no such line.
    if (!onlyRung && pou->Kind() == kinProgram && FController && FController->Tasks() &&
        !FController->Tasks()->GetTask(pou))
        lines.Append(u"RETURN");
    FTarget->SetIl(std::move(lines));
    return result;
}

bool TLadderCompiler::AssembleIL(TPOULadder *pou)
{
    // A line gives about one code word (a rung's heading, end and blank
    // line none, a contact or coil two): room made once, where the code
    // grown word by word is copied again and again.
    QByteArray code;
    // Two bytes for each line and two for the end word: 100 lines reserve 202 bytes. PutCodeWord
    // takes its short inline path only while this room lasts; beyond it the code still grows
    // correctly, but more slowly.
    code.reserve(FTarget->Il().Count() * 2 + 2);
    TLinkList links;
    const bool result = Assemble(pou, FTarget->Il(), code, links);
    // Stored whether or not errors were found; only the return value tells the two cases apart.
    FTarget->SetCode(std::move(code), std::move(links));
    return result;
}

bool TLadderCompiler::Assemble(TPOULadder *pou, const TILText &il, QByteArray &code, TLinkList &links)
{
    FPOU = pou;
    TTokenList tokens(il);
    FTokens = &tokens;
    // No heading has been seen yet: these values make AssembledPlace return an empty place until
    // the first one is read.
    FHeadingLine = -1;
    FRungNumber = 0;
    FPin = -1;
    TAssembly a{code, links};
    TState &state = a.State;
    TILOperator &op = a.Op;
    int &lineCounter = a.LineCounter;
    bool &result = a.Result;
    bool inComment = false;
    TAvailableBlock *block = nullptr;
    QString instanceName;
    TCallParams params;
    for (;;) {
        // The lines the translator wrote are taken as it noted them.
        if (const uint32_t note = inComment ? 0 : tokens.NextLineNote();
            note != 0 && AssembleNoted(TILLineNote::Read(note), a)) {
            // The note covered the whole line. When AssembleNoted refuses a note, nothing is
            // skipped and the same line is read token by token below.
            tokens.SkipLine();
            continue;
        }
        const QStringView token = tokens.GetToken();
        // A null token is the end of the text. An empty one that is not null means a doubled blank
        // and is handled further down, so the two tests must not be merged.
        if (token.isNull())
            break;
        currentLineNumber = lineCounter;
        if (inComment) {
            // The comment ends only at a closing mark that is a token of its own; everything
            // before it is dropped in whatever state the machine is.
            inComment = Chars(token) != u"*)";
            continue;
        }
        if (Chars(token) == u"(*") {
            // Rungs left out of the text (refused by the first pass, or
            // not the one checked) keep the numbers of the rungs after them.
            bool ended = false;
            if (NoteHeading(tokens, ended))
                lineCounter = FRungNumber;
            inComment = !ended;
            continue;
        }
        if (token.isEmpty()) {
            // Two blanks in a row: refuse the line instead of ending the
            // code there.
            if (state != stError)
                Fail(a, _("Unexpected blank in instruction line"));
            continue;
        }
        TILOperator found;
        switch (state) {
        case stError:
            // Only END_LINE leads out of the error state. The words between a bad one and that
            // point are dropped unread, so a single mistake does not set off a row of follow-up
            // messages.
            if (LoadOperator(token, found) && found == iloEndLine) {
                ++lineCounter;
                state = stOperator;
            }
            break;
        case stOperator:
            if (!LoadOperator(token, op)) {
                Fail(a, Format(_("Waiting for operator but %s found"), {token.toString()}));
                break;
            }
            switch (op) {
            case iloAndLd:
            case iloOrLd:
            case iloReturn:
                PutCodeWord(code, OperatorWord(op));
                break;
            case iloEndLine:
                // END_LINE on its own writes no code word; it only moves the counter that messages
                // use as their rung number.
                ++lineCounter;
                break;
            case iloFunction:
            case iloFunctionEnd:
                state = stFunctionName;
                break;
            case iloFunctionBlock:
            case iloFunctionBlockEnd:
                state = stBlockName;
                break;
            case iloJump:
            case iloCall:
            case iloLabel:
            case iloCallEnd:
            case iloJumpEnd:
                state = stLogicParameter;
                break;
            default:
                state = stOperand;
                break;
            }
            break;
        case stOperand: {
            TILOperand operand;
            if (!LoadOperand(token, op, operand)) {
                Fail(a, Format(_("Operand %s not allowed at this point"), {token.toString()}));
                break;
            }
            // The word depends on operator and operand together, so nothing could be written when
            // the operator was read: LD is row 0 and CLOSED_CONTACT column 1 of the table, which
            // gives 0x0003.
            PutCodeWord(code, LogicWord(op, operand));
            state = stLogicParameter;
            break;
        }
        case stFunctionName:
            block = LoadFunction(token.toString());
            // A plain function has no instance; a name left from an earlier function block would
            // otherwise be passed on to the call writer.
            instanceName.clear();
            if (!block) {
                Fail(a, Format(_("Function %s not found"), {token.toString()}));
                break;
            }
            params.clear();
            state = stOpenParenthesis;
            break;
        case stBlockName: {
            QString msg;
            block = LoadFunctionBlock(token.toString(), instanceName, msg);
            if (!block) {
                Fail(a, msg);
                break;
            }
            params.clear();
            state = stOpenParenthesis;
            break;
        }
        case stOpenParenthesis:
            if (token != QLatin1String("(")) {
                Fail(a, Format(_("Waiting '(' but '%s' found"), {token.toString()}));
                break;
            }
            state = stParameters;
            break;
        case stParameters:
            if (token != QLatin1String(")")) {
                // A bad parameter fails the compile but keeps the state, so the remaining ones are
                // still looked up and the call is still handed to the writer with all its
                // positions filled.
                if (!LoadBlockParameter(token.toString(), params))
                    result = false;
                break;
            }
            {
                // The callback needs the writer's current pin, but is itself an argument of the
                // writer's constructor. This pointer stays null until the writer exists, so a
                // message from the constructor would carry no pin instead of reading an unfinished
                // object.
                const TBlockCallWriter *checking = nullptr;
                TBlockCallWriter writer(FPOU, FController, *FResult, FTarget ? &FTarget->LocalOutputs() : nullptr,
                                        FCompileCheckDegree == ccdFull,
                                        [&](const QString &msg, TCompileErrorSeverity severity) {
                                            FPin = checking ? checking->Pin() : -1;
                                            Log(msg, severity, lineCounter);
                                            // Put back at once, so that a later message about
                                            // another line is not placed at this pin.
                                            FPin = -1;
                                        });
                checking = &writer;
                if (!writer.Write(*block, instanceName, op, params, code, links))
                    result = false;
            }
            state = stOperator;
            break;
        case stLogicParameter:
            AssembleLogicParameter(token, a);
            break;
        }
    }
    // Written after errors as well, so the code always closes with the end word.
    PutCodeWord(code, EndOfCodeWord);
    // The token list is local to this call. Clearing the pointer keeps Log from using it after the
    // return, and makes messages outside the assembly take only the place they are given.
    FTokens = nullptr;
    return result;
}

void TLadderCompiler::Fail(TAssembly &a, const QString &msg)
{
    Error(msg, a.LineCounter);
    a.Result = false;
    a.State = stError;
}

// Shared by the token path and the noted path. It ends in the operator state on success and in the
// error state on failure; lookup exceptions stop here, so the loop in Assemble can go on to the
// next rung.
void TLadderCompiler::AssembleLogicParameter(QStringView token, TAssembly &a)
{
    try {
        const uint32_t address = LoadLogicParameter(a.Op, token);
        OutputAddress(a.Op, address, token, a.Code, a.Links);
        a.State = stOperator;
    } catch (const K7Exception &e) {
        // An operand the lookup reported already is not reported again.
        if (e.Message().isEmpty()) {
            a.Result = false;
            a.State = stError;
        } else {
            Fail(a, e.Message());
        }
    }
}

// True means that the line is done with and may be skipped; false sends Assemble back to read its
// tokens one by one. Both ways must leave the same state, counter and code behind, since noted and
// plain lines alternate in one text.
bool TLadderCompiler::AssembleNoted(const TILLineNote &note, TAssembly &a)
{
    // As the line's words would be taken one by one: each sets the line
    // number that lookups report.
    currentLineNumber = a.LineCounter;
    switch (note.Kind) {
    case TILLineNote::lnHeading:
        // A heading alone on its line, read whole.
        FHeadingLine = int(FTokens->LineIndex());
        FRungNumber = note.Rung;
        a.LineCounter = note.Rung;
        return true;
    case TILLineNote::lnOperator:
        if (a.State == stError && note.Op == iloEndLine) {
            ++a.LineCounter;
            a.State = stOperator;
            return true;
        }
        // After an error an operator line is swallowed, as the token path would do with it. In any
        // other state, such as within a parameter list, the tokens decide.
        if (a.State != stOperator)
            return a.State == stError;
        a.Op = note.Op;
        if (note.Op == iloEndLine)
            ++a.LineCounter;
        else
            PutCodeWord(a.Code, OperatorWord(note.Op));
        return true;
    case TILLineNote::lnLogic:
        // After an error the words are searched for the line's end.
        if (a.State != stOperator)
            return false;
        a.Op = note.Op;
        PutCodeWord(a.Code, LogicWord(note.Op, note.Operand));
        // The name is the rest of the line from NameAt on: in a line such as "LD OPENED_CONTACT X"
        // it starts at 18, after three characters for the operator and its blank and fifteen for
        // the operand and its blank.
        AssembleLogicParameter(FTokens->Lines().Line(FTokens->LineIndex()).sliced(note.NameAt), a);
        return true;
    default:
        return false;
    }
}

bool TLadderCompiler::NoteHeading(TTokenList &tokens, bool &ended)
{
    static constexpr std::u16string_view heading = u"(* line ";
    ended = false;
    const int line = tokens.LineIndex();
    if (line >= tokens.Lines().Count())
        return false;
    const QStringView text = tokens.Lines().Line(line);
    if (!Chars(text).starts_with(heading))
        return false;
    const QChar *const end = std::find(text.begin() + heading.size(), text.end(), QLatin1Char(' '));
    bool number = false;
    const int rung = HeadingNumber(QStringView(text.begin() + heading.size(), end), number);
    if (!number || rung < 1)
        return false;
    FHeadingLine = line;
    FRungNumber = rung;
    if (Chars(QStringView(end, text.end())) == u" *)") {
        tokens.SkipLine();
        ended = true;
    }
    return true;
}

void TLadderCompiler::OutputAddress(TILOperator op, uint32_t address, QStringView name, QByteArray &code,
                                    TLinkList &links) const
{
    switch (op) {
    case iloLabel:
        // A label writes no code: its offset is where the next instruction will start.
        links.push_back({TLinkEntry::lkLabel, name.toString(), QString(), int(code.size())});
        break;
    case iloJump:
    case iloJumpEnd:
        // The offset points past the operator word to the four zero bytes that hold the target's
        // place. With 10 bytes of code so far, the jump word takes bytes 10 and 11 and the link
        // names offset 12. It must be taken before the words are written.
        links.push_back({TLinkEntry::lkJump, name.toString(), QString(), int(code.size()) + 2});
        PutCodeWord(code, OperatorWord(op));
        PutLong(code, 0);
        break;
    case iloCall:
    case iloCallEnd:
        links.push_back({TLinkEntry::lkCall, name.toString(), QString(), int(code.size()) + 2});
        PutCodeWord(code, OperatorWord(op));
        PutLong(code, 0);
        // A call that ends its rung is followed by the END_LINE word 0x0031; a jump that ends its
        // rung gets none.
        if (op == iloCallEnd)
            PutCodeWord(code, OperatorWord(iloEndLine));
        break;
    default:
        PutCodeWord(code, address & 0xFFFF);
        break;
    }
}

uint32_t TLadderCompiler::LoadLogicParameter(TILOperator op, QStringView token)
{
    // Jumps, labels and calls are tied to their targets by name through the link entries, so the
    // zero returned for them is never written as an address. For a call, the checks below are all
    // that is done here.
    if (op == iloJump || op == iloJumpEnd || op == iloLabel)
        return 0;
    if (op == iloCall || op == iloCallEnd) {
        const QString name = token.toString();
        TPOU *called = FController && FController->App() ? FController->App()->GetPOU(name) : nullptr;
        if (!called)
            throw K7Exception(Format(_("Program %s not found."), {name}));
        if (called->Kind() != kinProgram)
            throw K7Exception(QStringLiteral("Only subroutines can be called."));
        if (called == FPOU)
            throw K7Exception(_("Recursive calls are not allowed."));
        if (FController->Tasks() && FController->Tasks()->GetTask(called))
            throw K7Exception(_("Programs associated to tasks can't be called as subroutines."));
        return 0;
    }
    // Contacts and coils name the same globals rung after rung: one that
    // passed the checks below is not looked up and checked again.
    if (const TGlobalFound *known = KnownGlobal(token); known && known->BooleanLogic)
        return AddressOf(*known->Reference);
    // When the count has risen, the lookup has logged its own message and the exception is thrown
    // empty, so the caller stays silent. When it has not, as for the operand "null", the message
    // is made here.
    const int reported = FErrorCount;
    TIECReference *reference = FindVariableReference(token);
    if (!reference)
        throw K7Exception(FErrorCount > reported ? QString()
                                                 : Format(_("Identifier %s is unknown"), {token.toString()}));
    if (!reference->DataType() || reference->ElementaryDataType() != edtBool)
        throw K7Exception(_("Invalid data type for boolean logic"));
    // A boolean's attribute defaults to non-retentive, never to constant:
    // the stored one says whether it is a constant. The literal class is
    // final: its type alone says, without a cast's walk of the hierarchy.
    if (typeid(*reference) == typeid(TIECLiteralReference) || reference->StoredAttribute() == atbConstant)
        throw K7Exception(_("Can't use constant in boolean logic"));
    // Marked only once every check above has passed. The entry is fetched again because the lookup
    // may have added it just now; from the next use on, the shortcut at the top answers.
    if (TGlobalFound *known = KnownGlobal(token))
        known->BooleanLogic = true;
    return AddressOf(*reference);
}

uint32_t TLadderCompiler::AddressOf(const TIECReference &reference) const
{
    // With a target, its data block gives the address; the reference's own I/O address serves only
    // when there is none.
    return FTarget ? FTarget->DataBlock().AddressOf(reference) : reference.IOAddress();
}

TIECReference *TLadderCompiler::FindGlobal(QStringView varName)
{
    const std::u16string_view key = Chars(varName);
    TIECReference *found = nullptr;
    if (FGlobalsFound) {
        // Only names that were found are kept in the map, so an unknown one is searched for and
        // reported at each use.
        const auto known = FGlobalsFound->find(key);
        found = known != FGlobalsFound->end() ? known->second.Reference : nullptr;
    }
    if (!found) {
        // The first lookup of a build also records the variable as used.
        TGlobalDataBlock *globals = FController ? FController->GlobalDB() : nullptr;
        found = globals ? globals->FindVariable(varName.toString()) : nullptr;
        if (found && FGlobalsFound)
            FGlobalsFound->emplace(key, TGlobalFound{found});
    }
    if (!found) {
        Error(Format(_("Identifier %s is unknown."), {varName.toString()}), currentLineNumber);
        return nullptr;
    }
    // Tested after the lookup, so that a function naming an existing global is told why it is
    // refused and not that the name is unknown.
    if (FPOU->Kind() == kinFunction) {
        Error(Format(_("Global variable %s can't be used inside a Function"), {varName.toString()}), currentLineNumber);
        return nullptr;
    }
    return found;
}

TGlobalFound *TLadderCompiler::KnownGlobal(QStringView varName) const
{
    // Only names starting with % may be answered from the map: any other name could be a local
    // that hides a global, and locals come first in FindVariableReference. Inside a function
    // nothing is answered, so that FindGlobal gets to report the forbidden use.
    if (!FGlobalsFound || !varName.startsWith(QLatin1Char('%')) || FPOU->Kind() == kinFunction)
        return nullptr;
    const auto known = FGlobalsFound->find(Chars(varName));
    return known != FGlobalsFound->end() ? &known->second : nullptr;
}

// Tries the name as a literal, then a % address, then a local, then a global; the order lets a
// local hide a global of the same name. Null comes back both for a failure already logged and for
// an operand that names nothing, so callers have to tell the two apart.
TIECReference *TLadderCompiler::FindVariableReference(QStringView varName)
{
    if (IsNumericLiteral(varName)) {
        QString text = varName.toString();
        // Character 2 takes the place of a blank within a literal, where a real one would split
        // the token; it is turned back before the literal is parsed and shown in messages.
        text.replace(QChar(2), QLatin1Char(' '));
        TIECReference *literal = GenerateConstantReference(text);
        if (!literal)
            Error(Format(_("Literal constant %s is invalid or out of range."), {text}), currentLineNumber);
        return literal;
    }
    if (varName.startsWith(QLatin1Char('%')))
        return FindGlobal(varName);
    // No message here: a block call accepts an operand that names nothing, while a contact or coil
    // refuses it, so the caller decides.
    if (varName.isEmpty() || varName.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return nullptr;
    if (TIECReference *local = FPOU->FindVariable(varName.toString())) {
        if (dynamic_cast<TIECFunctionBlockInstance *>(local)) {
            Error(Format(_("Variable %s is defined in local scope as a Function Block instance, and can't be used "
                           "as parameter."),
                         {varName.toString()}),
                  currentLineNumber);
            return nullptr;
        }
        // GenerateNotUsedVariablesWarning later compares the declared locals with this list.
        if (FTarget)
            AddUsedVariable(FTarget->UsedLocals(), local);
        if (FController)
            FResult->NoteLocal(AddressOf(*local), local->Size());
        return local;
    }
    return FindGlobal(varName);
}

TAvailableBlock *TLadderCompiler::LoadFunction(const QString &token) const
{
    QString location, name;
    SplitQualifiedBlockName(token.toUpper(), location, name);
    TAvailableBlocks *blocks = AvailableBlocks();
    if (!blocks)
        return nullptr;
    if (location == QLatin1String("APPLICATION"))
        return blocks->Find(name, scApplication, location);
    // Any location but APPLICATION is searched for among the libraries, and the location itself is
    // then left out of the search.
    return blocks->Find(name, scLibrary, QString());
}

TAvailableBlock *TLadderCompiler::LoadFunctionBlock(const QString &token, QString &instanceName, QString &msg) const
{
    QString location, type;
    SplitQualifiedInstanceName(token.toUpper(), location, type, instanceName);
    if (instanceName.isEmpty()) {
        msg = _("Can't use empty instace name");
        return nullptr;
    }
    // Location and type are joined again with a dot, the form LoadFunction splits. The instance
    // name plays no part in the search and goes back to the caller separately.
    TAvailableBlock *block = LoadFunction(location + QLatin1Char('.') + type);
    if (!block)
        msg = Format(_("Function Block %s not found"), {token.toUpper()});
    return block;
}

// Adds exactly one entry to params on every path, failed ones included, so that an entry's index
// stays the pin it belongs to. False fails the compile without ending the parameter list.
bool TLadderCompiler::LoadBlockParameter(const QString &token, TCallParams &params)
{
    static const QString device = QStringLiteral("_**sysobj_candevice_");
    static const QString network = QStringLiteral("_**sysobj_cannetwork_");
    TCallParam param;
    if (token.startsWith(device) || token.startsWith(network)) {
        const bool isDevice = token.startsWith(device);
        param.Object = isDevice ? sobjCanDevice : sobjCanNetwork;
        param.ObjectName = token.mid((isDevice ? device : network).size());
        int networkIndex = -1;
        const TNetRemote *remote = FPOU->FindSystemObject(param.ObjectName, param.Object, &networkIndex);
        // A device needs its remote to be found; for a network there is no remote to ask for, and
        // the index, which stays -1 when nothing matches, decides.
        param.ObjectFound = isDevice ? remote != nullptr : networkIndex != -1;
        params.push_back(param);
        return param.ObjectFound;
    }
    if (token.startsWith(QLatin1String("_**sysobj_"))) {
        params.push_back(param);
        return false;
    }
    // A pin left unconnected is no identifier to look up: the call's check
    // names the block and the pin.
    if (token == QLatin1String(EmptyOperand)) {
        params.push_back(param);
        return false;
    }
    // The entry about to be added will have this index, so a message logged during the lookup is
    // placed at the right pin: 0 for the first parameter.
    FPin = int(params.size());
    param.Reference = FindVariableReference(token);
    FPin = -1;
    if (param.Reference)
        param.Address = AddressOf(*param.Reference);
    const bool none = token.isEmpty() || token.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0;
    // An empty or "null" operand is let through with no reference; only a name that was looked up
    // in vain counts as unknown.
    param.Unknown = !param.Reference && !none;
    params.push_back(param);
    return !param.Unknown;
}

TIECReference *TLadderCompiler::GenerateConstantReference(const QString &varName)
{
    QString typeName, base, value;
    try {
        SplitTypedLiteral(varName, typeName, base, value);
    } catch (const K7Exception &e) {
        Error(e.Message(), currentLineNumber);
        return nullptr;
    }
    if (value.isEmpty())
        return nullptr;
    TIECDataType *type = IECDataTypes().Find(typeName.toUpper());
    // The type is tested first, so a value is checked only against a type that exists. Null makes
    // the caller report the literal as invalid or out of range.
    if (!type || !IsValidValue(varName, typeName, base, value))
        return nullptr;
    // The reference is kept in FLiterals, which the next Compile clears, so it must not be held
    // beyond the current one.
    return FLiterals.Add(base, value, type);
}
