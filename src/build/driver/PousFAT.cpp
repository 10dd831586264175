/*
 * Makes the header of each program and the table that tells where each one lies in the image.
 * Build sorts the programs into three lists by task, has BuildProgramHeader make their headers,
 * then walks the same lists to give out addresses. The programs must already be compiled in the
 * result, since headers and addresses depend on their data block and code size. Making a header
 * also lists the program's local variables for the inspector and the used-boolean list.
 */
#include "build/driver/PousFAT.h"

#include "build/driver/BinWriter.h"
#include "build/driver/BuildConfig.h"
#include "build/driver/InitRecords.h"
#include "build/result/BuildResult.h"
#include "build/result/VarsInstanceDesc.h"
#include "model/app/App.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/Align.h"
#include "model/log/LogManager.h"
#include "model/pou/POU.h"
#include "model/settings/Settings.h"
#include "model/task/Tasks.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

namespace {

// Fills a header word that does not apply, such as the trigger of a program without a task.
constexpr uint16_t NoPou = 0xFFFF;
// A program header's words before its initialization records.
constexpr int HeaderFixedSize = 50;

// A time trigger gives its number of milliseconds, so " 250 " becomes 250, and 10 when the text is
// not a number. Other triggers but the cyclic one name a global variable, whose I/O address is cut
// to its low 16 bits; an unknown name gives NoPou.
uint16_t TriggerValue(TController *controller, const TTask *task)
{
    if (!task || task->TriggerType == TriggerCyclic)
        return NoPou;
    if (task->TriggerType == TriggerTime) {
        bool ok = false;
        const int ms = task->TriggerValue().trimmed().toInt(&ok);
        return ok ? uint16_t(ms) : 10;
    }
    TIECReference *variable = controller->GlobalDB()->FindVariable(task->TriggerValue());
    return variable ? uint16_t(variable->IOAddress() & 0xFFFF) : NoPou;
}

void WriteGuid(TBinWriter &out, const QString &guid)
{
    // Padding keeps at(i) within the text for a short or empty guid. Each character takes a whole
    // word, so the field is 32 bytes long.
    const QString text = guid.left(32).leftJustified(32, QLatin1Char(' '));
    for (int i = 0; i < 16; ++i)
        out.W16(text.at(i).unicode());
}

// Takes 64 bits so that a sum made by the caller cannot wrap before it is compared: 65535 passes,
// 65536 raises the exception.
void CheckPouWord(uint64_t value, const TPOU *pou)
{
    if (value > 0xFFFF)
        throw K7Exception(Format(_("Program %s is too large for its header."), {pou->Name()}));
}

} // namespace

namespace {

void InsertItem(TVarsInstanceDesc *list, TIECReference *reference, const QString &scope, uint32_t address)
{
    // Add may return null, so the entry is checked before its scope is set.
    TVarInstanceDesc *desc = list->Add(reference, address);
    if (desc && (Settings().debug.viewForcedVars || Settings().debug.viewLocalVars))
        desc->Scope = scope;
}

// Offers one variable to the inspector's list and, for a BOOL, to the
// used-boolean list.
void Offer(TBuildResult &result, TIECReference *reference, const QString &scope, const TDataBlockLayout &block)
{
    const uint32_t address = block.AddressOf(*reference);
    if (Settings().debug.viewLocalVars)
        InsertItem(&result.Locals(), reference, scope, address);
    // BOOLs are offered whatever the debug settings are, unlike the inspector's list above.
    if (reference->ElementaryDataType() == edtBool)
        InsertItem(&result.UsedBooleans(), reference, scope, address);
}

} // namespace

void ListVarsInstanceDesc(TBuildResult &result, const TIECReferences *variables, const QString &scope,
                          const TDataBlockLayout &block)
{
    for (int i = 0; variables && i < variables->Count(); ++i) {
        TIECReference *v = variables->GetItem(i);
        if (!v->DataType())
            continue;
        const bool array = v->VarType() == ivtArray;
        // Offers the single values: the variable itself, the members of a plain array or of one
        // structure, or, for an array of structures, the members of each element. An array of 3
        // structures with 4 members each makes 12 offers.
        if (!array && !v->IsStructure())
            Offer(result, v, scope, block);
        else if (!array || !v->IsStructure())
            for (int m = 0; m < v->Members().Count(); ++m)
                Offer(result, v->GetMember(m), scope, block);
        else
            for (int e = 0; e < v->Members().Count(); ++e)
                for (int m = 0; m < v->GetMember(e)->Members().Count(); ++m)
                    Offer(result, v->GetMember(e)->GetMember(m), scope, block);
    }
}

void BuildProgramHeader(TController *controller, TPOU *pou, TTask *task, TBuildResult &result)
{
    TCompiledPou &compiled = result.Pou(pou);
    const TDataBlockLayout &block = compiled.DataBlock();
    ListVarsInstanceDesc(result, pou->LocalVariables(), QStringLiteral("Program.") + pou->Name(), block);
    const std::vector<TIECReference *> records = pou->LocalVariables()
                                                     ? SelectInitRecords(*pou->LocalVariables(), TRecordScope::Local)
                                                     : std::vector<TIECReference *>();
    TBinWriter out;
    out.Reserve(HeaderFixedSize);
    out.W16(0);
    out.W16(0);
    WriteGuid(out, pou->Guid());
    out.W16(0);
    // The end of the data block is checked, not just its parts: address 65000 with size 1000 fits
    // word by word but ends at 66000 and is refused.
    CheckPouWord(uint64_t(block.DataBlockAddress()) + block.DataBlockSize(), pou);
    out.W16(block.DataBlockSize() ? block.DataBlockAddress() : 0);
    out.W16(block.DataBlockSize());
    out.W16(task ? task->TriggerType : NoPou);
    // An unsuitable input is logged as an error, but the header is still completed.
    if (task && task->TriggerType == TriggerEvent && BuildConfigIsText2(*controller) &&
        !controller->ValidInterruptionInput(task->TriggerValue(), task->TaskType == ttPreemptive) && LogManager())
        LogManager()->Add(NameOf(controller),
                          _("Invalid Boolean variable for event driven preemptive task:") + task->TriggerValue(), 0,
                          nullptr, esError);
    out.W16(TriggerValue(controller, task));
    out.W16(task && task->TriggerType == TriggerTime ? uint32_t(task->TimeOffset) : NoPou);
    out.W16(uint32_t(records.size()));

    controller->LogInitializationHeading(QLatin1StringView("Program "), pou->Name(), qsizetype(records.size()));
    for (TIECReference *v : records)
        WriteInitRecord(out, controller, v, block, TRecordScope::Local);

    // The first two words can be filled in now that the records are written. Without records s is
    // 50, so with 200 bytes of code the word at 2 becomes 48 and the word at 0 becomes 250. The
    // check comes first, as the total must fit in 16 bits.
    const int s = out.Size();
    CheckPouWord(uint64_t(s) + uint64_t(compiled.CodeSize()), pou);
    out.PutW16(2, uint32_t(s - 2));
    out.PutW16(0, uint32_t(s + compiled.CodeSize()));
    compiled.SetHeader(out.Data());
    result.Outputs().Put(pou->BinHeaderFileName(), out.Data());
}

void TPousFAT::MakeTasksLists()
{
    FNonPreemptivePous.clear();
    FPreemptiveTimePous.clear();
    FPreemptiveEventPous.clear();
    TTasks *tasks = FController->Tasks();
    for (int i = 0; tasks && i < tasks->Count(); ++i) {
        TTask *task = tasks->GetItem(i);
        if (!task->Enabled)
            continue;
        // A non-preemptive task goes to the first list whatever its trigger. A preemptive one that
        // is not time-triggered counts as an event task.
        std::vector<TPouFAT> &list = task->TaskType == ttNonPreemptive  ? FNonPreemptivePous
                                     : task->TriggerType == TriggerTime ? FPreemptiveTimePous
                                                                        : FPreemptiveEventPous;
        for (TPOU *pou : task->Programs())
            list.push_back({pou, task, 0});
    }
    TApp *app = FController->App();
    for (int i = 0; i < app->GetPOUCount(); ++i) {
        TPOU *pou = app->GetItem(i);
        // Programs without a task run with the non-preemptive ones, after those of the tasks.
        // Their null task makes the trigger words of the header NoPou.
        if (pou->Kind() == kinProgram && (!tasks || !tasks->GetTask(pou)))
            FNonPreemptivePous.push_back({pou, nullptr, 0});
    }
}

// The pointers lead into the three lists and hold only until those are changed or rebuilt.
std::vector<const TPouFAT *> TPousFAT::Entries() const
{
    std::vector<const TPouFAT *> all;
    for (const auto *list : {&FNonPreemptivePous, &FPreemptiveTimePous, &FPreemptiveEventPous})
        for (const TPouFAT &entry : *list)
            all.push_back(&entry);
    return all;
}

void TPousFAT::Build(TController *controller, uint32_t address, TBuildResult &result)
{
    FController = controller;
    FInitialAddress = address;
    FTotalSize = 0;
    FFileName = controller->GetBaseCompiledFileName() + QStringLiteral("programs_fat.bin");
    MakeTasksLists();
    // Headers come before placement, because the number of initialization records decides how long
    // each one is.
    for (const TPouFAT *entry : Entries())
        BuildProgramHeader(controller, entry->POU, entry->Task, result);

    const int count = int(FNonPreemptivePous.size() + FPreemptiveTimePous.size() + FPreemptiveEventPous.size());
    TBinWriter out;
    out.W16(1);
    out.W16(uint32_t(16 + 4 * count));
    out.W32(0);
    out.W16(uint32_t(FNonPreemptivePous.size()));
    out.W16(uint32_t(FPreemptiveTimePous.size()));
    out.W16(uint32_t(FPreemptiveEventPous.size()));
    out.W16(0xFFFF);
    // The first header follows the 16-byte head and one 4-byte address per entry. With 3 entries
    // at address 1000 the table takes 28 bytes and the first header lies at 1028; if it and its
    // code take 250 bytes, the next goes to 1280, the multiple of 4 after 1278.
    uint32_t next = AlignTo4(FInitialAddress + uint32_t(16 + 4 * count));
    for (auto *list : {&FNonPreemptivePous, &FPreemptiveTimePous, &FPreemptiveEventPous})
        for (TPouFAT &entry : *list) {
            out.W32(next);
            entry.InitialAddress = next;
            // Every entry gets its header address, so that a call of a
            // program of a preemptive task never links to a stale one.
            TCompiledPou &compiled = result.Pou(entry.POU);
            compiled.PlaceAt(next);
            next = AlignTo4(next + uint32_t(compiled.HeaderSize() + compiled.CodeSize()));
        }
    // Counts the table, headers, code and alignment gaps, while the file written below holds just
    // the table.
    FTotalSize = next - FInitialAddress;
    result.Outputs().Put(FFileName, out.Data());
}
