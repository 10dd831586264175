#pragma once

// The cores this process may run on beside the one of the calling thread
// (the machine's, or those it was pinned to with taskset): 0 on a single
// core, where work handed to other threads only waits for this one and
// pays for the hand-over.
int SpareCores();
