#pragma once

#include "build/compiler/BlockCall.h"
#include "build/compiler/ILWords.h"
#include "build/result/BuildResult.h"
#include "model/log/LogManager.h"
#include "model/pou/IECLiteralReferences.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

class TAvailableBlock;
struct TILLineNote;
class TTokenList;
class TController;
class TIECReference;
class TPOULadder;
class TRung;

// The global variables the compiles of one build found, by the name the
// code gave; looked up by a view of the code's text, without making a
// string of it. A name is a few characters: hashed inline (FNV-1a) where
// the library's hash is a call made for long texts, and every contact and
// coil asks.
struct TGlobalNameHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view name) const
    {
        uint64_t hash = 14695981039346656037ull;
        for (const char16_t c : name)
            hash = (hash ^ c) * 1099511628211ull;
        return size_t(hash);
    }
};
// A global variable the compiles of one build found, and whether contacts
// and coils may use it: its checks passed once.
struct TGlobalFound {
    TIECReference *Reference = nullptr;
    bool BooleanLogic = false;
};
using TGlobalsFound = std::unordered_map<std::u16string, TGlobalFound, TGlobalNameHash, std::equal_to<>>;

enum TCompileCheckDegree { ccdFull, ccdNoWarnings };

// Compiles one ladder POU in two passes: rungs to an instruction-list text
// (the POU's `.bil` file), then that text to code words (the `.bin` file)
// with the link information of its labels, jumps and calls (`.lnkinfo`).
// Both passes hand their output on in memory, in the compiled POU.
class TLadderCompiler {
public:
    using TLogError =
        std::function<void(const QString &msg, TCompileErrorSeverity severity, int lineNo, TRungPlace place)>;

    TController *FController = nullptr;
    TCompileCheckDegree FCompileCheckDegree = ccdFull;
    TLogError LogError;
    // The global variables the compiles of one build found: a build names
    // the same globals in rung after rung (not owned; none: each is looked
    // up).
    TGlobalsFound *FGlobalsFound = nullptr;

    // Compiles into `target`; `result`, when given, learns how far the
    // locals reach into data memory and what the calls number and claim
    // (without one, the compiler keeps that to itself).
    bool Compile(TPOULadder *pou, TCompiledPou &target, TBuildResult *result = nullptr);
    // Checks one rung: its text alone goes through both passes; `result`,
    // when given, gathers what its calls count and claim.
    bool Compile(TPOULadder *pou, const TRung *rung, TCompiledPou &target, TBuildResult *result = nullptr);

    bool ValidateLabels(TPOULadder *pou);
    bool ValidatePrototypes(TPOULadder *pou);

    // The second pass on an IL text in memory: the code bytes and the link
    // lines. True when no error was reported.
    bool Assemble(TPOULadder *pou, const TILText &il, QByteArray &code, TLinkList &links);

private:
    enum TState {
        stOperator,
        stOperand,
        stFunctionName,
        stBlockName,
        stOpenParenthesis,
        stParameters,
        stLogicParameter,
        stError
    };

    // Where the assembly of a text stands.
    struct TAssembly {
        QByteArray &Code;
        TLinkList &Links;
        TState State = stOperator;
        TILOperator Op = iloLd;
        int LineCounter = 1;
        bool Result = true;
    };

    bool GenerateIL(TPOULadder *pou, const TRung *onlyRung = nullptr);
    bool AssembleIL(TPOULadder *pou);
    // Reports an error; during the assembly it points at the element of
    // the line being assembled (and at `FPin` of it), else at `place`.
    void Error(const QString &msg, int line, TRungPlace place = {}) const;
    void Log(const QString &msg, TCompileErrorSeverity severity, int line, TRungPlace place = {}) const;
    // The element of the line being assembled, at `FPin`.
    TRungPlace AssembledPlace() const;
    // Reports an error of the assembly, which passes over the words up to
    // the next END_LINE.
    void Fail(TAssembly &a, const QString &msg);
    // Assembles the line whose words its note gives; false when the line
    // must be read word by word in the state the assembly is in.
    bool AssembleNoted(const TILLineNote &note, TAssembly &a);
    // The variable (or label, or program) of the operator just read.
    void AssembleLogicParameter(QStringView token, TAssembly &a);
    // Takes the rung number of a rung's heading comment starting at the
    // token just read; false when the comment is no heading. A heading
    // alone on its line, as the translator writes it, is read whole: its
    // other tokens are skipped and `ended` says the comment ended.
    bool NoteHeading(TTokenList &tokens, bool &ended);
    TIECReference *FindVariableReference(QStringView varName);
    TIECReference *FindGlobal(QStringView varName);
    // The global of a direct address (a name that no local can hold) that
    // the build found already, where this POU may use globals; nullptr
    // when it must be looked up.
    TGlobalFound *KnownGlobal(QStringView varName) const;
    TIECReference *GenerateConstantReference(const QString &varName);
    TAvailableBlock *LoadFunction(const QString &token) const;
    TAvailableBlock *LoadFunctionBlock(const QString &token, QString &instanceName, QString &msg) const;
    bool LoadBlockParameter(const QString &token, TCallParams &params);
    uint32_t LoadLogicParameter(TILOperator op, QStringView token);
    // Where the compiled POU's data block puts a variable of its own; any
    // other, or any without a compile target (an assembly alone), answers
    // its own address.
    uint32_t AddressOf(const TIECReference &reference) const;
    void OutputAddress(TILOperator op, uint32_t address, QStringView name, QByteArray &code, TLinkList &links) const;

    TPOULadder *FPOU = nullptr;
    TCompiledPou *FTarget = nullptr;
    // What a compile outside a build counts and claims goes here.
    TBuildResult FOwnResult;
    TBuildResult *FResult = &FOwnResult;
    TIECLiteralReferences FLiterals;
    int currentLineNumber = 0;
    // While assembling: the text, the line of the heading of the rung
    // being assembled, its 1-based number there, and the pin of the call
    // being checked (-1 when none).
    const TTokenList *FTokens = nullptr;
    int FHeadingLine = -1;
    int FRungNumber = 0;
    int FPin = -1;
    // The errors reported so far, so that a step knows whether a lookup
    // it made reported its own.
    mutable int FErrorCount = 0;
};
