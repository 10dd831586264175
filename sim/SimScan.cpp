/*
 * Runs the controller's program image against data memory, one scan per Step. On entering RUN,
 * Step loads the image after a boot and otherwise only resets the interpreter. A scan then takes
 * over any online change, copies inputs in, writes the system variables, runs the programs that
 * are due and copies outputs back before the hook is called. The controller's boot and online
 * change counters, compared with the copies kept here, tell when the code is out of date.
 */
#include "SimScan.h"

#include "ScanHook.h"
#include "SimController.h"
#include "build/image/ImageLayout.h"
#include "comm/frame/PayloadWriter.h"

#include <QElapsedTimer>

namespace {

// The code addresses data memory with 16 bits.
constexpr quint32 CodeDataSize = 0x10000;
constexpr quint16 NoTask = 0xFFFF;
constexpr quint16 CyclicTrigger = 0;

// The names of TSimScan::TKept.
const char *const KeptNames[] = {"FIRST_SCAN", "ALWAYS_ON",     "ALWAYS_OFF", "CLOCK_100MS", "CLOCK_1S",
                                 "SCAN_TIME",  "MAX_SCAN_TIME", "UPTIME",     "SCAN_COUNT"};

} // namespace

TSimScan::TSimScan(TSimController &controller) : FController(controller)
{
}

void TSimScan::SetSystemVariables(const TSimSystemVariables &variables)
{
    // Only the count is checked here: the names must also stand in the order of TKept, whose
    // values index FKept.
    static_assert(std::size(KeptNames) == KeptCount);
    for (int i = 0; i < KeptCount; ++i)
        FKept[size_t(i)] = variables.AddressOf(QLatin1String(KeptNames[i]));
}

TSimScan::~TSimScan() = default;

bool TSimScan::Load()
{
    // Both counters are taken here, so that the Step that loads does not apply the same online
    // change once more.
    FBoots = FController.Boots();
    FOnlineChanges = FController.OnlineChanges();
    // Stays false until everything is built, so that Step tries again on its next call in RUN when
    // there is no image yet.
    FLoaded = false;
    quint32 length = 0;
    const quint8 *image = FController.Image(length);
    if (!image)
        return false;
    std::vector<quint8> &data = FController.Memory().DataMemory();
    FMemory = std::make_unique<TDataMemory>(data.data(), quint32(qMin<size_t>(data.size(), CodeDataSize)));
    if (!FCode->Load(image, length)) {
        FController.Stop(QString::fromStdString(FCode->Error()));
        return false;
    }
    FInterpreter = std::make_unique<TInterpreter>(*FCode, *FMemory);
    FInterpreter->SetBudget(WatchdogInstructions);
    for (int i = 0; i < int(FCode->Programs().size()); ++i)
        FInterpreter->InitializeProgram(i);
    FNextRun.assign(FCode->Programs().size(), -1);
    FEventLast.assign(FCode->Programs().size(), false);
    FLoaded = true;
    return true;
}

void TSimScan::Change()
{
    // Noted before anything can fail, so that a bad change is tried once and not at each scan.
    FOnlineChanges = FController.OnlineChanges();
    quint32 length = 0;
    const quint8 *image = FController.Image(length);
    if (!image)
        return;
    // Built aside: if the image does not load, the present code and its interpreter stay whole.
    auto code = std::make_unique<TCodeImage>();
    if (!code->Load(image, length)) {
        FController.Stop(QString::fromStdString(code->Error()));
        return;
    }
    auto interpreter = std::make_unique<TInterpreter>(*code, *FMemory, false);
    interpreter->SetBudget(WatchdogInstructions);
    // The old interpreter is read before it is replaced, and it goes before the code it was built
    // from.
    interpreter->CarryOver(*FInterpreter);
    FInterpreter = std::move(interpreter);
    FCode = std::move(code);
    // Programs keep their schedule by index; added ones start with -1, no run planned yet.
    FNextRun.resize(FCode->Programs().size(), -1);
    FEventLast.resize(FCode->Programs().size(), false);
}

// The input image, then the other bytes of the I/O simulation area a peer
// drives; a forced BOOL keeps its forced value.
void TSimScan::ReadInputs()
{
    TSimMemory &memory = FController.Memory();
    memory.Inputs().ToProgram();
    std::vector<quint8> &io = memory.SimIO();
    std::vector<quint8> &data = memory.DataMemory();
    const bool forcing = FController.Forcing();
    const QSet<quint16> &forcible = FController.UsedBooleans();
    for (size_t i = 0; i < io.size() && i < data.size(); ++i) {
        if (!memory.Driven(qint64(i)))
            continue;
        if (forcing && forcible.contains(quint16(i)) && !(data[i] & 0x40))
            continue;
        data[i] = io[i];
    }
}

// Bytes that a peer drives or that belong to the input image are left alone, so that the program's
// copy does not overwrite what is fed in.
void TSimScan::WriteOutputs()
{
    std::vector<quint8> &io = FController.Memory().SimIO();
    const std::vector<quint8> &data = FController.Memory().DataMemory();
    const TSimInputImage &inputs = FController.Memory().Inputs();
    for (size_t i = 0; i < io.size() && i < data.size(); ++i)
        if (!FController.Memory().Driven(qint64(i)) && !inputs.IsInput(qint64(i)))
            io[i] = data[i];
}

void TSimScan::SetBit(TKept kept, bool value)
{
    const int address = FKept[kept];
    if (address >= 0)
        FMemory->WriteBool(quint32(address), value);
}

void TSimScan::SetNumber(TKept kept, int bytes, quint64 value)
{
    const int address = FKept[kept];
    if (address >= 0)
        FMemory->WriteBits(quint32(address), bytes, value);
}

void TSimScan::KeepSystemVariables(qint64 now, qint64 scanTime)
{
    FMaxScanTime = qMax(FMaxScanTime, scanTime);
    SetBit(FirstScan, FFirstScan);
    SetBit(AlwaysOn, true);
    SetBit(AlwaysOff, false);
    // The clocks are TRUE in the first half of their period: at now = 1270 the 100 ms clock is
    // FALSE (70) and the 1 s clock TRUE (270).
    SetBit(Clock100ms, now % 100 < 50);
    SetBit(Clock1s, now % 1000 < 500);
    // Held at 65535, as a longer time would wrap in two bytes.
    SetNumber(ScanTime, 2, quint64(qMin<qint64>(scanTime, 0xFFFF)));
    SetNumber(MaxScanTime, 2, quint64(qMin<qint64>(FMaxScanTime, 0xFFFF)));
    SetNumber(Uptime, 4, quint64(now / 1000));
    // FScans grows after the programs ran, so the first scan sees 0.
    SetNumber(ScanCount, 4, quint64(FScans));
}

// Non-preemptive programs of a task every scan, in order; time-preemptive
// ones when their interval (from their offset) has come; event ones when
// their trigger variable turns TRUE. Programs without a task run only when
// called.
bool TSimScan::RunTasks(qint64 now)
{
    std::vector<TPouCode> &programs = FCode->Programs();
    const int timeFirst = FCode->NonPreemptive();
    // The programs lie in the image by kind, so an index below timeFirst is non-preemptive, one
    // below eventFirst time-preemptive, and the rest are event programs.
    const int eventFirst = timeFirst + FCode->TimePreemptive();
    for (int i = 0; i < int(programs.size()); ++i) {
        const TPouCode &program = programs[size_t(i)];
        bool run = false;
        if (i < timeFirst) {
            run = program.TriggerType != NoTask;
        } else if (i < eventFirst) {
            const qint64 interval = program.TriggerValue == NoTask ? 10 : qMax<qint64>(program.TriggerValue, 1);
            qint64 &next = FNextRun[size_t(i)];
            if (next < 0)
                next = now + (program.TimeOffset == NoTask ? 0 : program.TimeOffset);
            run = now >= next;
            // Intervals missed are skipped, not made up, and the rhythm is kept: with next = 100,
            // interval 10 and now = 125 the program runs once and next becomes 130.
            while (run && next <= now)
                next += interval;
        } else if (program.TriggerType == CyclicTrigger) {
            run = true;
        } else if (program.TriggerValue != NoTask && program.TriggerValue < FMemory->Size()) {
            // Read when the program's turn comes, so a trigger set by an earlier program counts in
            // the same scan. A trigger that stays TRUE does not run it again until it has been
            // seen FALSE.
            const bool value = FMemory->ReadBool(program.TriggerValue);
            run = value && !FEventLast[size_t(i)];
            FEventLast[size_t(i)] = value;
        }
        if (run && !FInterpreter->RunProgram(i, quint64(now))) {
            FController.Stop(QString::fromStdString(FInterpreter->Fault()));
            return false;
        }
    }
    return true;
}

void TSimScan::Step(qint64 now)
{
    const bool running = FController.Running();
    if (running && (!FLoaded || FBoots != FController.Boots() || !FWasRunning)) {
        if (!FLoaded || FBoots != FController.Boots())
            Load();
        else
            FInterpreter->Reset();
        FFirstScan = true;
    }
    // Asked again, since Load stops the controller when the code is bad.
    FWasRunning = FController.Running();
    if (!FWasRunning || !FLoaded)
        return;
    if (FOnlineChanges != FController.OnlineChanges())
        Change();
    QElapsedTimer timer;
    timer.start();
    FMemory->SetForcing(FController.Forcing());
    ReadInputs();
    KeepSystemVariables(now, FLastScan < 0 ? 0 : now - FLastScan);
    const bool ran = RunTasks(now);
    FFirstScan = false;
    FLastScan = now;
    ++FScans;
    WriteOutputs();
    // A fault ended the tasks early. If the controller is back in RUN by the next Step, this makes
    // it count as a new start, with the interpreter reset.
    if (!ran)
        FWasRunning = false;
    if (FHook)
        FHook->AfterScan(now);
}
