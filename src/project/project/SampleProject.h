#pragma once

class TController;
class TGlobalHardware;
class TProject;

// The two controllers of a sample project.
struct TSampleControllers {
    TController *Modular = nullptr; // K7M: rack, CPU, input and CANopen modules, panel
    TController *Slot = nullptr;    // K7S: chassis, CPU, input and CANopen modules, panel
};

// Fills an empty project with two controllers of different families, each
// with devices, a task with a ladder program and a function block, named
// global variables, a recipe, an access-path frame, a panel screen with a
// field, an OPC group, a graph, a simulator script and a watched variable;
// each controller's CANopen port gets a node with mapped PDOs. Needs
// the shipped catalog and system libraries, and installs the ladder POUs.
// Throws K7Exception when the catalog lacks what it places.
TSampleControllers BuildSampleProject(TProject &project, TGlobalHardware &hardware);
