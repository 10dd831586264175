/*
 * Builds the 38-byte table that sets how a CPU's eight special inputs and eight special outputs
 * work, and compares each setting with the counter, PTO and PWM blocks the program uses. Build
 * finds the CPU, turns each point's mode text into a word and runs the matching check right after
 * it, then adds the module word and the two variable-area addresses and hands the bytes to the
 * build result. The claims must be complete before Build runs, since the checks compare against
 * whatever they hold at that moment. A mismatch is only logged, and the table is written all the
 * same.
 */
#include "build/hardware/CpuIOTable.h"

#include "build/hardware/HardwareRules.h"
#include "build/hardware/TableBuffer.h"
#include "build/result/BuildResult.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "hardware/devices/IOVariableArea.h"
#include "model/app/App.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/log/LogManager.h"
#include "model/task/Tasks.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

namespace {

// The eight special points: counter inputs 1..8, pulse outputs 1..8; point
// n is entry n - 1 of the claims.
constexpr int Points = TSpecialClaims::CounterChannels;
size_t Entry(int point)
{
    return size_t(point - 1);
}

// Takes the first device in list order that is a CPU or a combo. Devices without a profile are
// skipped, so a caller that gets a device back can read its Profile without testing it, as Build
// does.
const TDevice *FindCpu(const TController &controller)
{
    const TDevices &devices = *controller.Devices();
    for (int i = 0; i < devices.Count(); ++i) {
        const TDevice *device = devices.GetItem(i);
        if (device->Profile && (device->Profile->DeviceClass == DC_CPU || device->Profile->DeviceClass == DC_COMBO))
            return device;
    }
    return nullptr;
}

bool Has(const QString &text, const char *part)
{
    return text.contains(QLatin1String(part));
}

// Matches part of the text, so aUniCounter, aUniCounter11 and aUniCounter21 all count while
// zUniCounter does not. IsBi works the same way and leaves out bBiCounter and zBiCounter.
bool IsUni(const QString &mode)
{
    return Has(mode, "aUniCounter");
}

bool IsBi(const QString &mode)
{
    return Has(mode, "aBiCounter");
}

template <typename T> bool OneOf(const T &value, std::initializer_list<const char *> texts)
{
    for (const char *text : texts)
        if (value == QLatin1String(text))
            return true;
    return false;
}

} // namespace

// FClaims is a read-only reference to what the result holds, so the controller and the result must
// outlive this object. The one claim set here, the counter precision flag, is written through
// FResult instead.
TCpuIOTable::TCpuIOTable(TController &controller, TBuildResult &result)
    : FController(controller), FResult(result), FClaims(result.Claims())
{
}

int TCpuIOTable::Build()
{
    const TDevice *cpu = FindCpu(FController);
    // A profile without the property yields the empty default, which differs from "1", so such a
    // CPU also leaves here and nothing is put among the outputs.
    if (!cpu || cpu->Profile->GetProperty(QStringLiteral("digital_schema"), QString()) != QLatin1String("1"))
        return 0;
    TTableBuffer table(TableSize);
    THardwareRules rules(FController, table, FResult, FController.CpuIOFileName());
    const IIOVariableSet *inputs = THardwareRules::VariableSet(*cpu, 0);
    const IIOVariableSet *outputs = THardwareRules::VariableSet(*cpu, 1);
    for (int n = 1; n <= Points; ++n) {
        const QString mode = cpu->GetProperty(QStringLiteral("i%1.config").arg(n), QString());
        // Points count from 1 and variables from 0. If the set holds fewer than eight variables,
        // the remaining points get an empty name and so no variable.
        const QString iecName = inputs && n <= inputs->Count() ? inputs->IECName(n - 1) : QString();
        const TIECReference *variable = iecName.isEmpty() ? nullptr : FController.GlobalDB()->FindVariable(iecName);
        // Without a variable the point's own name stands in for its IEC name.
        const QString name = variable ? iecName : QStringLiteral("I%1").arg(n);
        // The input words fill bytes 0 to 15: I1 lies at 0 and I8 at 14.
        table.Put16(2 * (n - 1), GetCpuIOWordConfig(mode, variable, name));
        CheckInput(n, mode);
    }
    for (int n = 1; n <= Points; ++n) {
        const QString mode = cpu->GetProperty(QStringLiteral("q%1.config").arg(n), QString());
        // The output words fill bytes 16 to 31: Q1 lies at 16 and Q8 at 30.
        table.Put16(16 + 2 * (n - 1), GetCpuIOWordConfig(mode, nullptr, QStringLiteral("Q%1").arg(n)));
        CheckOutput(n, mode);
    }
    // The last argument repeats the offset of this word. For a module in a one-slot chassis
    // ModuleWord returns a placeholder and records a patch at that offset of the file, so the two
    // numbers must change together.
    table.Put16(32, rules.ModuleWord(*cpu, QStringLiteral("cs_digital_input"), rules.FileName(), 32));
    // A missing variable set gives 0xFFFF here and in the next word, which ends the table at byte
    // 38.
    table.Put16(34, THardwareRules::SetAddress(inputs));
    table.Put16(36, THardwareRules::SetAddress(outputs));
    FResult.Outputs().Put(FController.CpuIOFileName(), table.Mid(0, TableSize));
    return TableSize;
}

// Inputs and outputs share this mapping, so a code has a meaning only together with the half of
// the table it stands in: 2 is a uni-directional counter for an input but PTO for an output. Text
// that matches nothing, the empty text included, gives 0, the same as normal.
uint16_t TCpuIOTable::GetCpuIOWordConfig(const QString &mode, const TIECReference *variable, const QString &name)
{
    if (mode == QLatin1String("normal"))
        return 0;
    if (mode == QLatin1String("interruption"))
        return InterruptWord(variable, name);
    // This must come before the returns below: aBiCounter41 first raises the flag and then returns
    // 0x80. The flag concerns the whole result, and no later point lowers it.
    if (Has(mode, "21") || Has(mode, "41"))
        FResult.Claims().HasHiCounterPrecision = true;
    if (OneOf(mode, {"aUniCounter", "aUniCounter11", "zUniCounter"}))
        return 2;
    if (mode == QLatin1String("aUniCounter21"))
        return 4;
    if (OneOf(mode, {"aBiCounter", "aBiCounter11", "bBiCounter", "bBiCounter11", "zBiCounter"}))
        return 0x20;
    if (OneOf(mode, {"aBiCounter21", "bBiCounter21"}))
        return 0x40;
    if (OneOf(mode, {"aBiCounter41", "bBiCounter41"}))
        return 0x80;
    if (OneOf(mode, {"pwm", "counter1", "counter2"}))
        return 1;
    if (mode == QLatin1String("pto"))
        return 2;
    return 0;
}

uint16_t TCpuIOTable::InterruptWord(const TIECReference *variable, const QString &name)
{
    // The word is 1 only when the variable has a preemptive task, the task has a program and the
    // task is enabled. The first two failures log a warning; a disabled task gives 0 silently.
    const TTask *task = variable ? FController.Tasks()->GetPreemptiveTaskAssociatedToEvent(variable) : nullptr;
    if (!task) {
        Warning(Format(_("CPU input %s is set to generate interruption but there is no task associated to this input"),
                       {name}));
        return 0;
    }
    if (task->Programs().empty()) {
        Warning(Format(_("CPU input %s is set to generate interruption but its task %s has no program associated"),
                       {name, task->Name()}));
        return 0;
    }
    return task->Enabled ? 1 : 0;
}

void TCpuIOTable::CheckInput(int n, const QString &mode)
{
    const size_t e = Entry(n);
    const QString noCounter = _("Input I%d is configured as Counter but no counter Function Block instance using this "
                                "input was found in project. Set the input as NORMAL.");
    // I1 and I4 open the pairs I1-I2 and I4-I5. I3 and I6 belong to no pair, and I7 and I8 have a
    // rule of their own further down.
    const bool firstOfPair = n == 1 || n == 4;
    // A counter mode needs a block that uses the input. An angle counter does not count here
    // because it requires a bi-directional input, and an empty precision requirement is not
    // checked.
    if (IsUni(mode)) {
        if (!FClaims.HasCpuCounter[e] && !FClaims.HasHSCounter[e])
            Error(noCounter, n);
        else if (!FClaims.CounterPrecisionRequired[e].isEmpty())
            CheckPrecision(n, mode, FClaims.CounterPrecisionRequired[e]);
    }
    if (IsBi(mode) && (firstOfPair || n == 2 || n == 5)) {
        // The second input of a bidirectional pair is judged by the first's
        // instances.
        const size_t owner = firstOfPair ? e : Entry(n - 1);
        if (!FClaims.HasCpuCounter[owner] && !FClaims.HasAngleCounter[owner] && !FClaims.HasHSCounter[owner])
            Error(noCounter, n);
        else
            CheckPrecision(n, mode, FClaims.CounterPrecisionRequired[e]);
    }
    // From here the test runs the other way: a block found in the program demands a fitting mode
    // on its input.
    if (FClaims.HasCpuCounter[e]) {
        if (firstOfPair && !IsUni(mode) && !IsBi(mode))
            Error(
                _("CPU input I%d must be set to Uni-Directional or Bi-Directional Counter when a CPU_COUNTER Function "
                  "Block instance exists in project."),
                n);
        if ((n == 7 || n == 8) && !IsUni(mode))
            Error(_("CPU input I%d must be set to Uni-Directional Counter when a CPU_COUNTER Function Block instance "
                    "exists in project."),
                  n);
    }
    if (FClaims.HasAngleCounter[e] && firstOfPair && !IsBi(mode))
        Error(_("CPU input I%d must be set to Bi-Directional Counter when a ANGLE_COUNTER Function Block instance "
                "exists in project."),
              n);
    if (FClaims.HasHSCounter[e] && firstOfPair && !IsUni(mode) && !IsBi(mode))
        Error(_("CPU inputs I%d must be set to Uni-Directional or Bi-Directional Counter when a HS_COUNTER Function "
                "Block instance exists in project."),
              n);
    // Adding the claims as numbers shows how many kinds of block want the input: CPU_COUNTER
    // together with HS_COUNTER gives 0 + 1 + 1 = 2, which is refused.
    if (int(FClaims.HasAngleCounter[e]) + int(FClaims.HasCpuCounter[e]) + int(FClaims.HasHSCounter[e]) > 1)
        Error(_("Function Blocks HS_COUNTER, CPU_COUNTER and ANGLE_COUNTER can't use simultaneously CPU input I%d"), n);
}

void TCpuIOTable::CheckPrecision(int n, const QString &mode, const QString &required)
{
    // A mode without any "1" counts as precision 1:1, just like one with "11". So aUniCounter21
    // passes over the first test, as it has a "1" but no "11", and then fails unless the
    // requirement contains "2:1". The message leaves out the first character of the requirement.
    const bool fails = ((Has(mode, "11") || !Has(mode, "1")) && !Has(required, "1:1")) ||
                       (Has(mode, "21") && !Has(required, "2:1")) || (Has(mode, "41") && !Has(required, "4:1"));
    if (fails)
        Log(Format(_("Input I%d must be configured as Counter of precision %s"), {n, required.mid(1)}), n);
}

void TCpuIOTable::CheckOutput(int n, const QString &mode)
{
    const size_t e = Entry(n);
    // An HS counter is known by its input: the claim on I1 stands for Counter 1, whose status
    // belongs on Q7, and the claim on I4 for Counter 2, with its status on Q8.
    const bool hs1 = FClaims.HasHSCounter[Entry(1)];
    const bool hs4 = FClaims.HasHSCounter[Entry(4)];
    if (mode == QLatin1String("counter1") && !hs1)
        Error(_("Output Q%d is associated to Counter 1 but no HSCOUNTER Function Block instance using this output was "
                "found in project. Set the output to NORMAL."),
              n);
    if (mode == QLatin1String("counter2") && !hs4)
        Error(_("Output Q%d is associated to Counter 2 but no HSCOUNTER Function Block instance using this output was "
                "found in project. Set the output to NORMAL."),
              n);
    if (mode == QLatin1String("pto") && !FClaims.HasPto[e])
        Error(_("Output Q%d is set as PTO but no PTO Function Block instance using this output was found in project. "
                "Set the output to NORMAL."),
              n);
    if (mode == QLatin1String("pwm") && !FClaims.HasPwm[e])
        Error(_("Output Q%d is set as PWM but no PWM Function Block instance using this output was found in project. "
                "Set the output to NORMAL."),
              n);
    if (n == 7 && hs1 && mode != QLatin1String("counter1"))
        Error(_("CPU output Q7 must be set to Counter 1 Status when a HS_COUNTER Function Block instance exists in "
                "project."),
              n);
    if (n == 8 && hs4 && mode != QLatin1String("counter2"))
        Error(_("CPU output Q8 must be set to Counter 2 Status when a HS_COUNTER Function Block instance exists in "
                "project."),
              n);
    // PTO and PWM blocks force the mode of Q1 and Q2 only. If both claim the same output, no mode
    // can satisfy both, so at least one of these errors is logged.
    if (FClaims.HasPto[e] && (n == 1 || n == 2) && mode != QLatin1String("pto"))
        Error(_("CPU output Q%d must be set to PTO when a PTO Function Block instance exists in project."), n);
    if (FClaims.HasPwm[e] && (n == 1 || n == 2) && mode != QLatin1String("pwm"))
        Error(_("CPU output Q%d must be set to PWM when a PWM Function Block instance exists in project."), n);
}

void TCpuIOTable::Error(const QString &format, int number)
{
    Log(Format(format, {number}), number);
}

void TCpuIOTable::Log(const QString &text, int number)
{
    // Without a log manager the message is dropped. In either case nothing is thrown and the build
    // goes on.
    if (LogManager())
        LogManager()->Add(NameOf(&FController), text, number, nullptr, esError);
}

void TCpuIOTable::Warning(const QString &message)
{
    if (LogManager())
        LogManager()->Add(NameOf(&FController), message, 0, nullptr, esWarning);
}
