#pragma once

#include <functional>

// The long part of opening or saving a project: reading and parsing the
// file's entries, or writing them. The workbench runs it off its window
// thread so that the window keeps repainting; without a runner installed
// (the batch build, the tools, the benchmarks) it runs in place, and a
// single core pays nothing for threads.
using TFileWorkRunner = std::function<void(const std::function<void()> &work)>;

// Runs the work through the installed runner, or in place; what the work
// throws reaches the caller.
void RunFileWork(const std::function<void()> &work);
// Installs a runner; an empty one runs the work in place again.
void SetFileWorkRunner(TFileWorkRunner runner);
