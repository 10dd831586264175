#pragma once

// What a controller keeps of its protocol object: the protocol itself binds
// these to a port when it talks to the controller.
class TProtocolSettings {
public:
    int NetId = 1;
    int MaxBlockLength = 192;
    // Set on a supervision clone that talks to the simulator.
    bool IsSimulating = false;
};
