#pragma once

#include "build/compiler/LadderCompiler.h"

class TController;
class TPOU;
class TProject;

// The entry point of every compile: checks a POU's declarations, hands a
// ladder POU to the ladder compiler and puts every compiler message into
// the build log with the POU and its rung.
class TCompiler {
public:
    TProject *FProject = nullptr;
    TController *FController = nullptr;
    TPOU *FPOU = nullptr;
    TCompileCheckDegree FCompileCheckDegree = ccdFull;

    bool Compile(TProject *project);
    bool Compile(TController *controller);
    bool Compile(TPOU *pou);
    bool Compile(TPOU *pou, const TRung *rung);

    bool ValidateVariables(TPOU *pou);
    bool ValidateFuncionsParameters(TPOU *pou);
    void LogError(const QString &msg, TCompileErrorSeverity severity, int lineNo) const;
    void GenerateNotUsedVariablesWarning() const;

private:
    bool CompileChecked(TPOU *pou, const TRung *rung);
    bool CompilePOULadder(TPOU *pou, const TRung *rung);
};
