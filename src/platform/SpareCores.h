#pragma once

// The cores this process may run on beside the one of the calling thread
// (the machine's, or those it was pinned to with taskset): 0 on a single
// core, where work handed to other threads only waits for this one and
// pays for the hand-over.
int SpareCores();

// Of those, the ones the machine leaves idle now: the cores no other
// runnable thread wants, by the larger of the count runnable this moment
// and the last minute's load average. On a loaded machine a worker only
// takes a core from someone else and pays for the hand-over.
int IdleSpareCores();
