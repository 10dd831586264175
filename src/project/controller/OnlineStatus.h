#pragma once

// Whether a controller is supervised and whether the simulator runs for it,
// as its online session knows. The session lives in the online engine,
// above the controller: it attaches itself to its controller for as long as
// it lives, so that the controller's parts (which ask their host whether it
// is online) and the project can tell without knowing the engine.
class IOnlineStatus {
public:
    virtual ~IOnlineStatus() = default;

    virtual bool Online() const = 0;
    virtual bool Simulating() const = 0;
};
