#pragma once

// What the scripts start (a copy of the simulator made by fork, a program
// they run) stays in the simulator's process group; the simulator leads a
// group of its own, so that whatever ends it can end them with it, and so
// does its own end. Otherwise a forked copy would hold the port after the
// simulator ended.
namespace SimProcessGroup {
// Makes the simulator lead a process group of its own.
void Lead();
// Kills every other process of the group the simulator leads; nothing
// when it leads none.
void EndOthers();
} // namespace SimProcessGroup
