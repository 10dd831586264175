#pragma once

class TController;
class TGlobalHardware;
class TPOULadder;
class TProject;

// A plant-sized project for the benchmarks and the tests of the project
// file: the example project's two controllers, each given its share of
// ladder programs (a commented contact and coil per rung) and of named
// global variables. GUIDs are fixed, so the same scale always gives the
// same documents.
struct TLargeProjectScale {
    int Pous = 1000;
    int Rungs = 20000;
    int Globals = 10000;
};

// What was added (the globals stop where the controllers' fixed groups are
// full).
struct TLargeProjectSize {
    int Pous = 0;
    int Rungs = 0;
    int Globals = 0;
};

TLargeProjectSize BuildLargeProject(TProject &project, TGlobalHardware &hardware, const TLargeProjectScale &scale);

// Appends `count` rungs of one contact and one coil (%MX<n+1> and
// %MX<n+100>), each with a one-line comment when asked.
void AddContactCoilRungs(TPOULadder &pou, int count, bool commented);

// The goal-scale controller of the build benchmarks: a K7M controller with
// a rack, a CPU and a power supply whose non-preemptive task runs `pous`
// programs of `rungs` contact-and-coil rungs.
TController *AddGoalController(TProject &project, TGlobalHardware &hardware, int pous, int rungs);
