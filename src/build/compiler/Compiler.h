#pragma once

#include "build/compiler/LadderCompiler.h"

class TBuildResult;
class TCompiledPou;
class TController;
class TPOU;

// The entry point of every compile: checks a POU's declarations, hands a
// ladder POU to the ladder compiler and puts every compiler message into
// the build log with the POU and its rung. What a compile makes goes into
// the build result: the compiled POU, and the files it names among the
// build's outputs.
class TCompiler {
public:
    TController *FController = nullptr;
    TPOU *FPOU = nullptr;
    TCompileCheckDegree FCompileCheckDegree = ccdFull;

    // The build result the compiles fill (not owned); a new one starts a
    // new build, whose globals are looked up afresh.
    void SetResult(TBuildResult *result)
    {
        FResult = result;
        FGlobalsFound.clear();
    }
    TBuildResult &Result() const { return *FResult; }

    // Into the POU's entry of the result.
    bool Compile(TPOU *pou);
    bool Compile(TPOU *pou, const TRung *rung);

    bool ValidateVariables(TPOU *pou);
    bool ValidateFuncionsParameters(TPOU *pou);
    void LogError(const QString &msg, TCompileErrorSeverity severity, int lineNo, TRungPlace place = {}) const;
    void GenerateNotUsedVariablesWarning() const;

private:
    bool CompileChecked(TPOU *pou, const TRung *rung, TCompiledPou &target);
    bool CompilePOULadder(TPOU *pou, const TRung *rung, TCompiledPou &target);
    // Names the compile's files among the outputs: the text when the first
    // pass ran, the code and its link lines when the second did.
    void PutOutputs(const TPOU &pou, const TCompiledPou &compiled);

    TBuildResult *FResult = nullptr;
    TGlobalsFound FGlobalsFound;
};
