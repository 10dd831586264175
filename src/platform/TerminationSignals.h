#pragma once

#include <functional>

// Turns SIGTERM, SIGINT and SIGHUP into a call of `handler` on the thread
// of the event loop (through a pipe the signal handler writes into), so
// that the workbench ends as closing its window ends it: the simulator it
// started is stopped, not left running. A later call replaces the
// handler; an empty one gives the signals their default action back.
void OnTerminationSignals(std::function<void()> handler);
