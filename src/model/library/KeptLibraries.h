#pragma once

// For a process that opens one project after another in quick succession
// and never changes its library folders (the fuzz runs): with `keep` on,
// freeing the system libraries drops only what the projects added to them
// (their data types), so the next opening finds the libraries loaded and
// does not build them again. Whenever the libraries hold anything else a
// project made, they are freed and loaded again as usual.
void KeepSystemLibraries(bool keep);
