#pragma once

#include <QString>
#include <memory>

class TController;
class TGlobalHardware;
class TPOULadder;
class TProject;

// Projects for the build's tests, made in code and written through the
// model's own save.
namespace K7Test {

// A K7M controller with a rack, a CPU and a power supply; its
// non-preemptive task runs Program0, whose first rung drives %MX2 from
// %MX1 and whose second rung calls the subroutine Sub. Sub's first rung
// jumps to the label SKIP of its third rung. The project is named after
// the file and lies in the file's folder; GUIDs are fixed.
std::unique_ptr<TProject> MakeGoodProject(const QString &fileName);
// The ladder program of that name in the project's first controller.
TPOULadder *LadderPou(TProject &project, const QString &name);

// Writes such a project; `change` (when given) alters it before the save.
void WriteGoodProject(const QString &fileName, void (*change)(TProject &) = nullptr);
// A project whose program has an empty rung.
void WriteEmptyRungProject(const QString &fileName);
// A project file protected by a password.
void WriteProtectedProject(const QString &fileName, const QString &password);
// A file that is no project archive.
void WriteDamagedProject(const QString &fileName);

} // namespace K7Test
