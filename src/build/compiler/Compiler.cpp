/*
 * Checks a POU's declarations, has its ladder translated and assembled by a fresh TLadderCompiler,
 * and registers the resulting text, code and link lines as build outputs. Both Compile overloads
 * meet in CompileChecked, which sets FPOU first because LogError attaches its messages to it. A
 * declaration error does not stop the translation but turns the result false at the end, so one
 * run reports both kinds of problem. SetResult must come before a compile, since FResult is
 * dereferenced without a check.
 */
#include "build/compiler/Compiler.h"

#include "build/result/BuildResult.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/iec/ValueEncoding.h"
#include "model/pou/IECParameters.h"
#include "model/settings/Settings.h"
#include "platform/Cp1252.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"

#include <algorithm>

bool TCompiler::Compile(TPOU *pou)
{
    return CompileChecked(pou, nullptr, FResult->Pou(pou));
}

bool TCompiler::Compile(TPOU *pou, const TRung *rung)
{
    return CompileChecked(pou, rung, FResult->Pou(pou));
}

bool TCompiler::CompileChecked(TPOU *pou, const TRung *rung, TCompiledPou &target)
{
    // Stays set after the compile: GenerateNotUsedVariablesWarning reads it to know which POU to
    // look at.
    FPOU = pou;
    bool result = ValidateVariables(pou);
    if (pou->Kind() == kinFunction && result)
        result = ValidateFuncionsParameters(pou);
    if (pou->Language() != lagLadder) {
        LogError(_("Language unknown"), esError, 0);
        return false;
    }
    const bool compiled = CompilePOULadder(pou, rung, target);
    // Runs after a failed compile too: what is put depends on whether the target holds text or
    // code, not on the result.
    PutOutputs(*pou, target);
    return compiled && result;
}

void TCompiler::PutOutputs(const TPOU &pou, const TCompiledPou &compiled)
{
    TBuildOutputs &outputs = FResult->Outputs();
    if (compiled.HasIl())
        outputs.Put(pou.BilFileName(), ToCp1252(compiled.Il().Text()));
    if (compiled.HasCode()) {
        outputs.Put(pou.BinCodeFileName(), compiled.Code());
        outputs.PutLines(pou.LinkInfoFileName(), LinkInfoLines(compiled.Links()));
    }
}

void TCompiler::LogError(const QString &msg, TCompileErrorSeverity severity, int lineNo, TRungPlace place) const
{
    if (LogManager())
        LogManager()->Add(NameOf(FController), msg, lineNo, FPOU, severity, place);
}

bool TCompiler::ValidateVariables(TPOU *pou)
{
    bool result = true;
    // Logs and carries on, so that one run names every faulty declaration instead of stopping at
    // the first.
    auto error = [&](const QString &text) {
        LogError(text, esError, 0);
        result = false;
    };
    TIECVariables *locals = pou->LocalVariables();
    for (int i = 0; locals && i < locals->Count(); ++i) {
        TIECReference *v = locals->GetItem(i);
        if (!v->DataType())
            error(Format(_("Local variable %s has no data type"), {v->Name()}));
        else if (v->Attribute() == atbConstant && v->InitialValue().isEmpty() && !v->IsString())
            error(Format(_("Local variable %s has constant attribute but no initial value defined."), {v->Name()}));
        // Caught for each variable by itself, so a bad initial value does not keep the later ones
        // from being checked.
        try {
            if (v->DataType())
                ValidateInitialValue(v->DataType(), v->InitialValue());
        } catch (const K7Exception &e) {
            error(_("Local variable") + QLatin1Char(' ') + v->Name() + QLatin1Char(':') + e.Message());
        }
    }
    TIECParameters *parameters = pou->Parameters();
    for (int i = 0; parameters && i < parameters->Count(); ++i)
        if (!parameters->GetItem(i)->DataType())
            error(Format(_("Parameter %s has no data type"), {parameters->GetItem(i)->Name()}));
    return result;
}

bool TCompiler::ValidateFuncionsParameters(TPOU *pou)
{
    // Exactly one output passes: none, two or a missing parameter list all end in the error below.
    if (pou->Parameters() && pou->Parameters()->GetParamTypeCount(dirOut) == 1)
        return true;
    if (LogManager())
        LogManager()->Add(NameOf(FController), Format(_("Function %s must have one output parameter"), {pou->Name()}),
                          0, nullptr, esError);
    return false;
}

bool TCompiler::CompilePOULadder(TPOU *pou, const TRung *rung, TCompiledPou &target)
{
    auto *ladder = dynamic_cast<TPOULadder *>(pou);
    if (!ladder) {
        LogError(_("Language unknown"), esError, 0);
        return false;
    }
    // A new compiler for each POU starts with its own error count and literals; only the map of
    // globals found, passed by pointer, carries over from one POU to the next.
    TLadderCompiler compiler;
    compiler.FController = FController;
    compiler.FCompileCheckDegree = FCompileCheckDegree;
    compiler.FGlobalsFound = &FGlobalsFound;
    compiler.LogError = [this](const QString &msg, TCompileErrorSeverity severity, int lineNo, TRungPlace place) {
        LogError(msg, severity, lineNo, place);
    };
    return rung ? compiler.Compile(ladder, rung, target, FResult) : compiler.Compile(ladder, target, FResult);
}

void TCompiler::GenerateNotUsedVariablesWarning() const
{
    // Needs an earlier compile of FPOU, whose lookups fill the list of used locals; without one
    // there is nothing to compare and no warning is given.
    const TCompiledPou *compiled = FPOU ? FResult->FindPou(FPOU) : nullptr;
    if (!Settings().compilerWarnings.unusedVariables || !compiled || !FPOU->LocalVariables())
        return;
    const auto &used = compiled->UsedLocals();
    TIECVariables *locals = FPOU->LocalVariables();
    for (int i = 0; i < locals->Count(); ++i) {
        TIECReference *v = locals->GetItem(i);
        if (std::find(used.begin(), used.end(), v) == used.end())
            LogError(Format(_("Local variable %s in POU %s was declared but never used"), {v->Name(), FPOU->Name()}),
                     esWarning, 0);
    }
}
