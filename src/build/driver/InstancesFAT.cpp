/*
 * Builds the tables of function and function block instances, in which each entry has its own data
 * block, its own code file and its own header file. The derived classes choose the entries and
 * their names, while the shared Build numbers them, compiles the code, makes the headers and then
 * writes the table of header addresses. The order matters: a header stores the code size, and an
 * address depends on the sizes of the entries before it. The compiled result is held per POU, not
 * per instance, so code and header are stored under the instance's file names as soon as they are
 * made.
 */
#include "build/driver/InstancesFAT.h"

#include "build/compiler/Compiler.h"
#include "build/driver/BinWriter.h"
#include "build/driver/InitRecords.h"
#include "build/driver/PousFAT.h"
#include "build/image/ImageLayout.h"
#include "build/result/BuildResult.h"
#include "build/result/PouInstanceInfo.h"
#include "model/app/App.h"
#include "model/iec/Align.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/SystemLibraries.h"
#include "model/log/LogManager.h"
#include "model/pou/POU.h"
#include "model/pou/SystemInstanceNumbers.h"
#include "model/task/Tasks.h"
#include "platform/Cp1252.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

#include <algorithm>

namespace {

constexpr uint32_t NoInstance = 0xFFFF;

void LogLine(TController *controller, const QString &text, TCompileErrorSeverity severity, int line = -1)
{
    if (LogManager())
        LogManager()->Add(NameOf(controller), text, line, nullptr, severity);
}

// The header fields checked here are 16 bits wide: 0xFFFF still passes and 0x10000 raises the
// exception.
void CheckWord(uint64_t value, const TPOU *pou)
{
    if (value > 0xFFFF)
        throw K7Exception(Format(_("Instance of %s is too large for its header."), {pou->Name()}));
}

// The task whose instances a program's calls use: none for the
// non-preemptive programs and those without task.
TTask *InstanceTask(TController *controller, const TPOU *program)
{
    // Non-preemptive tasks are mapped to null, so their programs and those without a task fall
    // into one group and share function instances.
    TTask *task = controller->Tasks() ? controller->Tasks()->GetTask(program) : nullptr;
    return task && task->TaskType != ttNonPreemptive ? task : nullptr;
}

} // namespace

// The index is read before the entry is added, so it equals the entry's position in the list, and
// it also makes the file names unique: entry 3 ends in "_3.bin" and "_3.hea". The list holds
// unique_ptrs, so the returned pointer stays valid as the list grows, and the caller fills in the
// fields of its own kind.
TInstanceFat *TInstancesFAT::Append(TPOU *pou)
{
    auto instance = std::make_unique<TInstanceFat>();
    instance->FPou = pou;
    instance->FFatIndex = Count();
    const QString base = pou->BaseFileName() + QLatin1Char('_') + QString::number(instance->FFatIndex);
    instance->FBinCodeFileName = base + QStringLiteral(".bin");
    instance->FBinHeaderFileName = base + QStringLiteral(".hea");
    FList.push_back(std::move(instance));
    return FList.back().get();
}

// `dataBlockAddress` is both input and output: instances take their data blocks from it on, and it
// comes back as the first free address after them. With no instances it is left alone, no table is
// written, the total size stays 0 and the table's address is marked absent.
void TInstancesFAT::Build(TController *controller, uint32_t address, TCompiler &compiler, uint32_t &dataBlockAddress)
{
    FController = controller;
    FInitialAddress = address;
    FDataBlockAddress = dataBlockAddress;
    FTotalSize = 0;
    FFileName = controller->GetBaseCompiledFileName() + QLatin1String(FileSuffix());
    Clear();
    MakeLists();
    if (FList.empty()) {
        FInitialAddress = ImageLayout::AbsentAddress;
        return;
    }
    TBuildResult &result = compiler.Result();
    NumberInstances(result);
    CompilePous(compiler);
    dataBlockAddress = FDataBlockAddress;
    // A separate pass after all the compiling, because CompileHeader needs the size of the code.
    for (const auto &instance : FList)
        CompileHeader(*instance, result);

    const uint32_t n = uint32_t(FList.size());
    TBinWriter out;
    out.W32(0);
    // The length counts what follows this field: three words and n addresses of four bytes. With
    // two entries it is 14, and the whole table takes 20 bytes.
    out.W16(6 + 4 * n);
    out.W16(1);
    out.W16(n);
    out.W16(NoInstance);
    // Header and code of the first instance follow the table directly. With the table at 4096 and
    // three entries, that is 4096 + 12 + 12 = 4120; if header and code take 101 bytes, the next
    // entry starts at 4221 rounded up to 4224.
    uint32_t next = AlignTo4(FInitialAddress + 12 + 4 * n);
    for (const auto &instance : FList) {
        const TCompiledPou &compiled = result.Pou(instance->FPou);
        out.W32(next);
        instance->FFatHeaderAddress = next;
        next = AlignTo4(next + uint32_t(compiled.HeaderSize() + compiled.CodeSize()));
        // Comes after the header address and the data block of the instance are set, and adds one
        // info per table entry, in table order.
        CreateInstanceInfo(*instance, result.Instances());
    }
    // Counted from the start of the table to the aligned end of the last instance, so it includes
    // the padding between them.
    FTotalSize = next - FInitialAddress;
    result.Outputs().Put(FFileName, out.Data());
}

// Compiles the POU once per instance, as the code contains the addresses of that instance's data
// block. A failed compile makes the result false but does not stop the loop, so the errors of
// later instances show up in the same run.
bool TInstancesFAT::CompilePous(TCompiler &compiler)
{
    bool result = true;
    for (const auto &instance : FList) {
        TPOU *pou = instance->FPou;
        instance->FDataBlock = TDataBlockLayout(*pou, FDataBlockAddress);
        // The next block starts after this one, rounded up to 4, before it is known whether the
        // compile succeeds. A failed instance therefore keeps its space and the blocks never
        // overlap.
        FDataBlockAddress = AlignTo4(FDataBlockAddress + instance->FDataBlock.DataBlockSize());
        // The code of this copy reads its variables where this instance's
        // data block puts them.
        compiler.Result().Pou(pou).SetDataBlock(instance->FDataBlock);
        // The copy's timers and counters are numbered for the code only:
        // the declarations keep the indexes the editor gave them.
        if (IsFunctionBlock())
            NumberSystemInstances(*pou, [&compiler](TIECFunctionBlockInstance &instance, int index) {
                compiler.Result().SetInstanceIndex(&instance, index);
            });
        compiler.FCompileCheckDegree = ccdNoWarnings;
        const bool compiled = compiler.Compile(pou);
        // Put back before the result is checked, so that a failure does not leave the compiler
        // with warnings off.
        compiler.FCompileCheckDegree = ccdFull;
        if (!compiled) {
            result = false;
            continue;
        }
        if (!IsFunctionBlock())
            ListInstanceVariables(*instance, compiler.Result());
        // The code is the instance's now: it leaves the POU's name.
        TBuildOutputs &outputs = compiler.Result().Outputs();
        // Stored before the next turn of the loop, since another instance of the same POU replaces
        // the code held in the compiled result.
        outputs.Put(instance->FBinCodeFileName, compiler.Result().Pou(pou).Code());
        outputs.Remove(pou->BinCodeFileName());
        LogLine(FController,
                IsFunctionBlock() ? _("Instance ") + QString::number(instance->FFatIndex) + _(" of ") +
                                        FController->Name() + QLatin1Char('.') + pou->Name() + _(" compiled OK")
                                  : Format(_("Instance %d of %s.%s compiled OK"),
                                           {instance->FFatIndex, FController->Name(), pou->Name()}),
                esMessage);
    }
    return result;
}

void TInstancesFAT::ListInstanceVariables(const TInstanceFat &instance, TBuildResult &result)
{
    ListVarsInstanceDesc(result, instance.FPou->Parameters(), Scope(instance), instance.FDataBlock);
    ListVarsInstanceDesc(result, instance.FPou->LocalVariables(), Scope(instance), instance.FDataBlock);
}

// Builds the header of one instance: identity, data block, initial-value records, then the
// addresses and sizes of the parameters. The two length fields near the start are written as 0 and
// filled in at the end, when the header's size is known. It needs the data block and the code from
// CompilePous.
void TInstancesFAT::CompileHeader(TInstanceFat &instance, TBuildResult &result)
{
    TCompiledPou &compiled = result.Pou(instance.FPou);
    TPOU *pou = instance.FPou;
    const TDataBlockLayout &block = instance.FDataBlock;
    if (IsFunctionBlock())
        ListInstanceVariables(instance, result);
    const std::vector<TIECReference *> locals = pou->LocalVariables()
                                                    ? SelectInitRecords(*pou->LocalVariables(), TRecordScope::Local)
                                                    : std::vector<TIECReference *>();
    const TOutputRecords outputs(*pou->Parameters(), block);
    const uint32_t base = block.DataBlockAddress();
    // Checks the end of the block, so both the base and the size written below fit 16 bits, as
    // does the address of anything inside the block.
    CheckWord(uint64_t(base) + block.DataBlockSize(), pou);

    TBinWriter out;
    out.W32(0);
    out.W16(0);
    out.W16(0);
    // The field is always 32 bytes: a longer GUID is cut and a shorter one is filled with spaces.
    // The second justification works on the encoded bytes, so the offsets after it hold whatever
    // the conversion returns.
    out.Bytes(ToCp1252(pou->Guid().left(32).leftJustified(32, QLatin1Char(' '))).leftJustified(32, ' ', true));
    out.W16(block.DataBlockSize() ? base : 0);
    out.W16(block.DataBlockSize());
    // The count covers both lists and is written before the records, so the two loops below must
    // write exactly one record per item, locals first.
    const size_t records = locals.size() + outputs.Records().size();
    out.W16(uint32_t(records));

    FController->LogInitializationHeading(IsFunctionBlock() ? QLatin1StringView("FB ") : QLatin1StringView("Function "),
                                          pou->Name(), qsizetype(records));
    for (TIECReference *v : locals)
        WriteInitRecord(out, FController, v, block, TRecordScope::Local);
    for (TIECReference *v : outputs.Records())
        WriteInitRecord(out, FController, v, block, TRecordScope::Local);

    const TIECParameters &parameters = *pou->Parameters();
    std::vector<const TIECParameter *> inputs, outs;
    for (int i = 0; i < parameters.Count(); ++i) {
        const TIECParameter *p = parameters.GetItem(i);
        if (p->Direction == dirIn)
            inputs.push_back(p);
        else if (p->Direction == dirOut)
            outs.push_back(p);
    }
    out.W16(uint32_t(inputs.size()));
    for (const TIECParameter *p : inputs) {
        out.W16(block.AddressOf(*p) & 0xFFFF);
        out.W16(p->Size());
    }
    // A function block lists all its outputs behind a count. A function has no count and gives
    // only its first output.
    if (IsFunctionBlock()) {
        out.W16(uint32_t(outs.size()));
        for (const TIECParameter *p : outs) {
            out.W16(block.AddressOf(*p) & 0xFFFF);
            out.W16(p->Size());
        }
    } else if (!outs.empty()) {
        out.W16(block.AddressOf(*outs.front()) & 0xFFFF);
        out.W16(outs.front()->Size());
    }
    // Without outputs a filler pair stands in for the address and size. A function block writes it
    // after its zero count, a function in place of its single output.
    if (outs.empty()) {
        out.W16(NoInstance);
        out.W16(0);
    }
    const int s = out.Size();
    CheckWord(uint64_t(s) + uint64_t(compiled.CodeSize()) - 6, pou);
    // Both lengths leave out the first 6 bytes. With a header of 62 bytes and 100 bytes of code,
    // offset 6 gets 56 and offset 4 gets 156. CheckWord has already tested the larger of the two.
    out.PutW16(6, uint32_t(s - 6));
    out.PutW16(4, uint32_t(s + compiled.CodeSize() - 6));
    compiled.SetHeader(out.Data());
    result.Outputs().Put(instance.FBinHeaderFileName, out.Data());
}

// Makes one instance per pair of task and function, found through the functions each program uses.
// Two programs of the same task share the instance, while programs of different preemptive tasks
// get one each and so do not share a data block. A name the application does not know is logged as
// an error and gets no entry.
void TFunctionsFAT::MakeLists()
{
    TApp *app = FController->App();
    QStringList names;
    for (int i = 0; i < app->GetPOUCount(); ++i) {
        TPOU *program = app->GetItem(i);
        if (program->Kind() != kinProgram)
            continue;
        TTask *task = InstanceTask(FController, program);
        program->GetUsedFunctionsNames(names);
        names.removeDuplicates();
        // Sorting makes the table indexes of a program's functions follow their names, not the
        // order in which they were collected.
        names.sort();
        for (const QString &name : names) {
            if (FindFunctionTask(task, name))
                continue;
            TPOU *function = app->Find(name, kinFunction);
            if (!function) {
                LogLine(FController, Format(_("Function %s not found"), {name}), esError, 0);
                continue;
            }
            Append(function)->FTask = task;
        }
    }
}

TInstanceFat *TFunctionsFAT::FindFunctionTask(const TTask *task, const QString &functionName) const
{
    // Maps a non-preemptive task to null, just as InstanceTask does when the entries are made, so
    // a caller may pass the program's task as it is.
    if (task && task->TaskType == ttNonPreemptive)
        task = nullptr;
    for (const auto &instance : FList)
        if (instance->FTask == task && instance->FPou->Name() == functionName)
            return instance.get();
    return nullptr;
}

QString TFunctionsFAT::Scope(const TInstanceFat &instance) const
{
    return QStringLiteral("Function.") + instance.FPou->Name();
}

void TFunctionsFAT::CreateInstanceInfo(const TInstanceFat &instance, TPouInstancesInfo &instances)
{
    TPouInstanceInfo *info = instances.Add();
    info->CopyDataFromPou(instance.FPou, instance.FDataBlock);
    info->task = instance.FTask;
    // The prefix tells apart the copies of one function: "Scale" gives "Fast.Scale" for a task
    // named Fast and a "Non-preemptive" prefix when there is no task.
    info->instanceName =
        (instance.FTask ? instance.FTask->Name() : _("Non-preemptive")) + QLatin1Char('.') + instance.FPou->Name();
    info->fatIndex = instance.FFatIndex;
}

// Makes one entry per function block instance declared in a program, even when several have the
// same type. Types that are not found among the application's own blocks are passed over without a
// message; an instance of an application block declared outside a program is logged as an error
// and gets no entry.
void TFBsFat::MakeLists()
{
    FDeclared.clear();
    TApp *app = FController->App();
    TAvailableBlocks *blocks = AvailableBlocks();
    for (int i = 0; i < app->GetPOUCount(); ++i) {
        TPOU *pou = app->GetItem(i);
        TIECFunctionBlockInstances *declared = pou->FBInstances();
        for (int k = 0; declared && k < declared->Count(); ++k) {
            TIECFunctionBlockInstance *instance = declared->GetItem(k);
            const bool user = blocks && blocks->Find(instance->FBType, scApplication, QString());
            TPOU *block = user ? app->Find(instance->FBType) : nullptr;
            if (!block)
                continue;
            // Only a program's instances get a copy of their own; a call
            // of any other would name a stale table index.
            if (pou->Kind() != kinProgram) {
                LogLine(FController,
                        Format(_("Function block instance %s.%s must be declared in a program."),
                               {pou->Name(), instance->Name()}),
                        esError, 0);
                continue;
            }
            TInstanceFat *entry = Append(block);
            entry->FInstanceName = instance->Name();
            entry->FGuid = instance->Guid();
            // FDeclared runs parallel to the entry list: position i holds the declaration behind
            // entry i, which NumberInstances relies on. It points into the POUs and owns nothing.
            FDeclared.resize(size_t(Count()));
            FDeclared[size_t(entry->FFatIndex)] = instance;
        }
    }
}

// Records each declaration's table index in the build result and leaves the declaration itself
// unchanged. Build calls this before the blocks are compiled.
void TFBsFat::NumberInstances(TBuildResult &result) const
{
    for (size_t index = 0; index < FDeclared.size(); ++index)
        result.SetFatIndex(FDeclared[index], int(index));
}

QString TFBsFat::Scope(const TInstanceFat &instance) const
{
    // The instance name is part of the scope because one block type may have several instances,
    // each with its variables at other addresses.
    return QStringLiteral("FunctionBlock.") + instance.FPou->Name() + QLatin1Char('.') + instance.FInstanceName;
}

void TFBsFat::CreateInstanceInfo(const TInstanceFat &instance, TPouInstancesInfo &instances)
{
    TPouInstanceInfo *info = instances.Add();
    info->CopyDataFromPou(instance.FPou, instance.FDataBlock);
    info->instanceName = instance.FInstanceName;
    info->fatIndex = instance.FFatIndex;
    // This is the GUID of the declared instance, not of its block type, so two instances of one
    // type can be told apart.
    info->guid = instance.FGuid;
}
