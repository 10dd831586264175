#pragma once

// What the lower floors of the core get from the upper ones, installed once
// when the process starts, before any project is opened or created: the
// factory of the application's POUs (ladder POUs), the ladder editor's
// rung check (a build of one rung), and the lookups by which
// the services answer from the project model (a project's first controller
// and file name), the global variables (the next variable of an I/O group)
// and the libraries (the names of their blocks). The program, the tests,
// the fuzz targets and the benchmarks all start with it.
void WireCore();
