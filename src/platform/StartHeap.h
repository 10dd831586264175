#pragma once

// Gives the allocator's main heap its start-up room at once, already
// mapped. A start allocates a few megabytes in many small blocks and a few
// large ones (the windows' pixels); faulting their pages in one by one costs
// a processor exception each, which on a virtual machine, and more so on a
// loaded one, is among the largest costs of the start. Mapped in one system
// call, the same pages cost a tenth. Call first thing in main(); does
// nothing where the allocator is not glibc's (the sanitizers bring their
// own).
void PrepareStartHeap();
