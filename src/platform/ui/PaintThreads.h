#pragma once

// Keeps Qt's painting on at most one helper thread. Qt splits a fill of
// more than about a hundred rows (a vertical tool-bar line, a tall panel's
// background) into pieces for the shared thread pool, which then starts up
// to a thread per core: the first window's tool bars alone started five,
// each with its stack and its allocator arena, for fills of a few rows
// each, which cost the start more processor time than the fills did. On a
// machine others use the cores are not idle anyway. The pieces still go to
// the pool and are drawn the same, one after the other on its one thread.
// The workbench itself gives the pool no work. Call once the application
// object exists, before the first window.
void KeepPaintingOnOneThread();
