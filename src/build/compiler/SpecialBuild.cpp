/*
 * Checks a function block call against the CPU inputs and outputs it needs and records the ones it
 * takes. ApplySpecialBuild wraps one call in a short-lived TClaims and runs the counter, filter
 * and pulse output rules in turn, all writing to the caller's TSpecialClaims, so the repeat checks
 * depend on what earlier calls left there. Most broken rules are only logged; just a filter
 * without its instance stops the call. BuildRecipe stands apart and copies operand addresses into
 * the recipe handshake.
 */
#include "build/compiler/SpecialBuild.h"

#include "build/result/BuildResult.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/library/AvailableBlock.h"
#include "model/pou/IECFunctionBlockInstance.h"
#include "model/pou/POU.h"
#include "model/recipes/RecipeHandshake.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

namespace {

// The rules for one call. It keeps references to the block, parameters and log, so it must not
// outlive them, and it dereferences the controller on construction, so that must not be nullptr.
class TClaims {
public:
    TClaims(const TAvailableBlock &block, const TCallParams &params, TController *controller, TSpecialClaims &claimed,
            const TBlockCallWriter::TLog &log)
        : FBlock(block), FParams(params), FClaimed(&claimed), FGlobals(controller->GlobalDB()), FLog(log)
    {
    }

    void Counters();
    void PulseOutput(const char *name, int position, std::array<bool, TSpecialClaims::CounterChannels> &mine);
    bool LowPassFilter(const QString &instanceName, TPOU *pou, const TBuildResult &build);

private:
    // The value of the first "key=value" line whose key matches, ignoring case; "a=b=c" gives
    // "b=c" for key "a". A missing key and an empty value both give an empty string.
    // FSpecialBuildTags must not be nullptr, which Counters checks before any lookup.
    QString Tag(const QString &key) const
    {
        for (const QString &line : *FBlock.FSpecialBuildTags) {
            const int equal = line.indexOf(QLatin1Char('='));
            if (equal >= 0 && line.left(equal).compare(key, Qt::CaseInsensitive) == 0)
                return line.mid(equal + 1);
        }
        return QString();
    }
    QString DefinitionName(int position) const
    {
        return position >= 0 && position < FBlock.Params->DefinitionCount() ? FBlock.Params->Definition(position)->FName
                                                                            : QString();
    }
    // Positions count from 0. An unconnected parameter and a position outside the call both give
    // nullptr.
    const TIECReference *Param(int position) const
    {
        return position >= 0 && position < int(FParams.size()) ? FParams[size_t(position)].Reference : nullptr;
    }
    // The first %s becomes the parameter's name and the second the block's. Logging doesn't stop
    // the build, so a caller that must not go on has to return itself.
    void Error(const char *text, int position) const
    {
        FLog(Format(_(text), {DefinitionName(position), FBlock.Name}), esError);
    }
    void InvalidDefinition() const
    {
        FLog(Format(_("Block %s has an invalid definition. Contact manufacturer."), {FBlock.Name}), esError);
    }
    // Calls `rule` with the position and the parameter of every tag
    // "<prefix>1" to "<prefix>8" that names a connected parameter.
    template <class Rule> void ForEachTagged(const QString &prefix, Rule rule) const
    {
        for (int i = 1; i <= 8; ++i) {
            const QString value = Tag(prefix + QString::number(i));
            if (value.isEmpty())
                continue;
            bool ok = false;
            const int position = value.toInt(&ok);
            // A tag that is no number or points past the call's parameters is reported and the
            // remaining tags are still read. With six parameters, "5" is accepted and "6" is not.
            if (!ok || position < 0 || position >= int(FParams.size())) {
                InvalidDefinition();
                continue;
            }
            if (const TIECReference *param = Param(position))
                rule(position, param);
        }
    }
    // Appends to the counter's text, each piece with its own leading comma: precision1 and
    // precision4 set to "true" add ",1:1,4:1". The value must be exactly "true" in lower case.
    void RecordPrecisions(int counter) const
    {
        for (const char *precision : {"1", "2", "4"})
            if (Tag(QStringLiteral("precision") + QLatin1String(precision)) == QLatin1String("true"))
                FClaimed->CounterPrecisionRequired[size_t(counter)] +=
                    QLatin1Char(',') + QLatin1String(precision) + QStringLiteral(":1");
    }
    // Counters are indexed by their CPU input, so counter 1 is index 0 (I1) and counter 2 is index
    // 3 (I4).
    bool IsCounter12(int c) const { return c == 0 || c == 3; }
    void OutputRule()
    {
        ForEachTagged(QStringLiteral("param_cpu_ouput_"), [&](int position, const TIECReference *param) {
            if (!FGlobals->IsCpuOutput(param))
                Error("Param %s of %s must be a CPU output", position);
        });
    }

    const TAvailableBlock &FBlock;
    const TCallParams &FParams;
    // Const methods such as RecordPrecisions still write through this pointer.
    TSpecialClaims *FClaimed;
    TGlobalDataBlock *FGlobals;
    const TBlockCallWriter::TLog &FLog;
};

void TClaims::Counters()
{
    if (!FBlock.FSpecialBuildTags)
        return;
    const QString kind = Tag(QStringLiteral("contraintName"));
    const QString inputs = QStringLiteral("param_cpu_input_");
    auto counterOf = [&](const TIECReference *param) { return FGlobals->GetCpuCounterIndex(param, dirIn); };
    if (kind == QLatin1String("cpu_counter") || kind == QLatin1String("cpu_counter_z")) {
        const bool z = kind == QLatin1String("cpu_counter_z");
        // Set for the block kind alone, before any input is checked.
        if (z)
            FClaimed->HasCpuCounterZ = true;
        ForEachTagged(inputs, [&](int position, const TIECReference *param) {
            const int c = counterOf(param);
            if (z && !IsCounter12(c))
                return Error("Param %s of %s must be related to CPU counter 1 or 2", position);
            if (!z && c != 0 && c != 3 && c != 6 && c != 7)
                return Error("Param %s of %s must be a CPU input I1, I4, I7 or I8", position);
            // The checks above leave only 0, 3, 6 or 7 here, so a negative index never reaches the
            // array.
            FClaimed->HasCpuCounter[size_t(c)] = true;
            RecordPrecisions(c);
        });
        OutputRule();
    } else if (kind == QLatin1String("hs_counter")) {
        ForEachTagged(inputs, [&](int position, const TIECReference *param) {
            const int c = counterOf(param);
            if (!IsCounter12(c))
                return Error("Param %s of %s must be related to CPU counter 1 or 2", position);
            // The pairing below reads definition 11, so the block needs at least twelve.
            if (FBlock.Params->DefinitionCount() <= 11)
                return InvalidDefinition();
            // Tested before the flag is set, or the first claim would report itself. Only this
            // kind refuses a repeat; the other counter kinds just set their flag again.
            if (FClaimed->HasHSCounter[size_t(c)])
                Error("Param %s of %s: can't repeat I1 or I4 CPU input more than once", 8);
            FClaimed->HasHSCounter[size_t(c)] = true;
            RecordPrecisions(c);
            // Output indices count from 0 too: counter 1 (index 0) needs index 6, which is Q7, and
            // counter 2 (index 3) needs index 7, which is Q8.
            const int output = FGlobals->GetCpuIOIndex(Param(11), dirOut);
            if (c == 0 && output != 6)
                Error("Param %s of %s: it requires CPU Q7 output.", 11);
            if (c == 3 && output != 7)
                Error("Param %s of %s: it requires CPU Q8 output.", 11);
        });
        OutputRule();
    } else if (kind == QLatin1String("angle_counter")) {
        ForEachTagged(inputs, [&](int position, const TIECReference *param) {
            const int c = counterOf(param);
            if (!IsCounter12(c))
                return Error("Param %s of %s must be related to CPU counter 1 or 2", position);
            FClaimed->HasAngleCounter[size_t(c)] = true;
            RecordPrecisions(c);
        });
        OutputRule();
        ForEachTagged(QStringLiteral("param_not_cpu_ouput_"), [&](int position, const TIECReference *param) {
            if (FGlobals->IsCpuOutput(param))
                Error("Param %s of %s can't be a CPU output", position);
        });
    }
}

// Does nothing unless the block's name matches, so it can be called for every block. `mine` is the
// array of `claimed` that belongs to this kind of output.
void TClaims::PulseOutput(const char *name, int position, std::array<bool, TSpecialClaims::CounterChannels> &mine)
{
    if (FBlock.Name.compare(QLatin1String(name), Qt::CaseInsensitive) != 0)
        return;
    if (FBlock.Params->DefinitionCount() <= position)
        return InvalidDefinition();
    // An unconnected output becomes -1 and so fails the Q1 or Q2 test below.
    const int o = Param(position) ? FGlobals->GetCpuIOIndex(Param(position), dirOut) : -1;
    if (o != 0 && o != 1)
        Error("Param %s of %s must be a CPU output Q1 or Q2", position);
    else if (FClaimed->HasPwm[size_t(o)] || FClaimed->HasPto[size_t(o)])
        FLog(Format(_("Param %s of PTO or PWM: can't repeat Q1 or Q2 CPU outputs more than once"),
                    {DefinitionName(position)}),
             esError);
    // Only the CPU's own outputs have an entry.
    if (o >= 0 && o < TSpecialClaims::CounterChannels)
        mine[size_t(o)] = true;
}

bool TClaims::LowPassFilter(const QString &instanceName, TPOU *pou, const TBuildResult &build)
{
    if (FBlock.Name.compare(QLatin1String("FIR_LOW_PASS"), Qt::CaseInsensitive) != 0)
        return true;
    // An unconnected input, or one that is not a global variable, claims nothing and is no error.
    const auto *input = dynamic_cast<const TIECGlobalVariable *>(Param(0));
    if (!input)
        return true;
    const auto *instance =
        pou ? dynamic_cast<const TIECFunctionBlockInstance *>(pou->FBInstances()->FindVariable(instanceName)) : nullptr;
    if (!instance) {
        FLog(QStringLiteral("Block %1.%2 is not defined").arg(FBlock.Name, instanceName), esError);
        return false;
    }
    // Adds "NAME=index" with the name in upper case and the index one below the build's number:
    // instance 3 on input ai1 gives "AI1=2".
    FClaimed->FirLowPass << input->IECName.toUpper() + QLatin1Char('=') +
                                QString::number(InstanceIndexIn(build, *instance) - 1);
    return true;
}

} // namespace

bool BuildRecipe(const TAvailableBlock &block, const TCallParams &params, TController *controller,
                 TRecipeHandshake &handshake, const TBlockCallWriter::TLog &log)
{
    // Checked before anything is written, so a failed call leaves the handshake as it was.
    if (block.Params->DefinitionCount() < 5 || params.size() < 5 || !controller) {
        log(Format(_("Block %s has an invalid definition. Contact manufacturer."), {block.Name}), esError);
        return false;
    }
    // An address is cut to its low 16 bits, and an unconnected operand becomes 0xFFFF.
    auto address = [&](int i) {
        return params[size_t(i)].Reference ? uint16_t(params[size_t(i)].DataAddress() & 0xFFFF) : uint16_t(0xFFFF);
    };
    // The operand order is fixed by the block's interface. A later recipe call overwrites all five
    // addresses.
    handshake.LoadTag = address(0);
    handshake.StoreTag = address(1);
    handshake.IndexVariable = address(2);
    handshake.BusyTag = address(3);
    handshake.InvalidTag = address(4);
    handshake.EnabledByProgram = true;
    return true;
}

bool ApplySpecialBuild(const TAvailableBlock &block, const QString &instanceName, const TCallParams &params, TPOU *pou,
                       TController *controller, TSpecialClaims &claims, const TBlockCallWriter::TLog &log,
                       const TBuildResult &build)
{
    // Must come before TClaims is built, which uses the controller at once. Without one no rule is
    // applied and the call goes on.
    if (!controller)
        return true;
    TClaims rules(block, params, controller, claims, log);
    rules.Counters();
    if (!rules.LowPassFilter(instanceName, pou, build))
        return false;
    // The numbers are the 0-based positions of the output parameter: the third for PWM, the eighth
    // for PTO.
    rules.PulseOutput("PWM", 2, claims.HasPwm);
    rules.PulseOutput("PTO", 7, claims.HasPto);
    return true;
}
