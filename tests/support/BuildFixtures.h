#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <utility>

class TController;
class TIECReference;
class TGlobalHardware;
class TLadderComplexBlock;
class TLadderFunction;
class TLadderFunctionBlock;
class TPOULadder;
class TProject;

// Projects for the build's tests, made in code and written through the
// model's own save.
namespace K7Test {

// A project without controllers, named after the file and lying in the
// file's folder; the shipped catalog is installed.
std::unique_ptr<TProject> NewProject(const QString &fileName);
// A K7M controller with a rack, a CPU and a power supply; its
// non-preemptive task runs Program0, whose first rung drives %MX2 from
// %MX1 and whose second rung calls the subroutine Sub. Sub's first rung
// jumps to the label SKIP of its third rung. The project is named after
// the file and lies in the file's folder; GUIDs are fixed.
std::unique_ptr<TProject> MakeGoodProject(const QString &fileName);
// Builds the good project in the folder, keeping its source in the
// controller, and returns the path of the image the build wrote
// (`<controller>.bin`, the `.image.bin` beside it); empty on failure.
QString BuiltImage(const QString &folder);
// The ladder program of that name in the project's first controller.
TPOULadder *LadderPou(TProject &project, const QString &name);

// Writes such a project; `change` (when given) alters it before the save.
void WriteGoodProject(const QString &fileName, void (*change)(TProject &) = nullptr);
// A project whose program has an empty rung.
void WriteEmptyRungProject(const QString &fileName);
// A project file protected by a password.
void WriteProtectedProject(const QString &fileName, const QString &password);
// The good project with block calls: a user function F (IN1, IN2: INT;
// OUT: INT) called with 5 and a variable by the program P1 (without task)
// and by P2 (of the preemptive Time task "Fast"); a user function block
// Motor (Cmd: BOOL; Run, Speed: INT outputs), which calls F, declared in
// Program0 and P2;
// TON, ADD on INT and RECIPE in Program0 with two recipe frames of 10 and
// 6 bytes and 3 recipes; the globals Counts (DINT[3]) and Label
// (STRING(10)) of the user area marked for big-endian exchange.
std::unique_ptr<TProject> MakeCallsProject(const QString &fileName);
void WriteCallsProject(const QString &fileName);
// Declares a global variable in the first free group of the user area,
// marked for big-endian exchange: an array of `lastIndex` + 1 elements when
// `lastIndex` is above 0, `length` characters for a STRING.
TIECReference *AddBigEndianGlobal(TController &controller, const char *name, const char *type, int lastIndex,
                                  int length);
// The same without the big-endian mark; an array from `firstIndex` to
// `lastIndex` when the last is above the first.
TIECReference *AddGlobal(TController &controller, const char *name, const char *type, int lastIndex, int length,
                         int firstIndex = 0);
// Pin names and operands of a box, in the order of its connectors.
using TOperands = std::initializer_list<std::pair<const char *, const char *>>;
// A new rung holding a function box (or a function-block instance of that
// index, -1 for a user block), bound to its prototype as the editor binds
// it, with the operands given.
TLadderFunction *AddFunction(TPOULadder &program, const QString &block, TOperands ins, TOperands outs);
TLadderFunctionBlock *AddInstance(TPOULadder &program, const QString &block, const QString &instance, int index,
                                  TOperands ins, TOperands outs);
// Adds to Program0 of the good project one rung per system block the
// simulator's tests drive: TON T1 (%MX30, T#100MS; %MX31, Elapsed), CTU C1
// (%MX32, %MX33, 3; %MX34, %MW20), ADD (EN %MX35; %MW21 + %MW22; ENO
// %MX36, %MW23), DIV (EN %MX37; %MW24 / %MW25; ENO %MX38, %MW26), TP P1
// (%MX40, T#50MS; %MX41, Pulse), TOF F1 (%MX42, T#50MS; %MX43, Off) and
// R_TRIG R1 (EN %MX47, %MX44; ENO %MX46, %MX45); Elapsed, Pulse and Off are TIME globals.
// A program Tick of the time-preemptive task Every20 (20 ms) adds 1 to
// %MW30 when %MX53 is TRUE.
void AddScanBlocks(TProject &project);
// Adds a rung holding a box of that user function or function block
// (instance "X"), without operands.
TLadderComplexBlock *AddUserBlockBox(TPOULadder &pou, const QString &block);

// `k7soft <argument>` run headless with that documents folder (and that
// program folder, when given): its exit code (-1 when it did not end
// normally) and its lines of standard output.
struct TBatchRun {
    int ExitCode = -1;
    QStringList Lines;
    QStringList Errors; // what it wrote to standard error
};
TBatchRun RunK7soft(const QString &argument, const QString &documents, const QString &programFolder = QString());
// Runs a tool (python3, xmllint, unzip); its exit code, -1 when it could
// not run. `output` receives its merged output.
int RunTool(const QString &program, const QStringList &arguments, QByteArray *output = nullptr);

// A file that is no project archive.
void WriteDamagedProject(const QString &fileName);

} // namespace K7Test
