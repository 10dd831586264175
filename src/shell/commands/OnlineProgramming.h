#pragma once

class TController;
class TControllerCommands;

// Online programming of a controller (its simulator while it simulates):
// entered when the controller runs the project as it builds now, then the
// changed program is sent into it
// (`TControllerCommands::MakeDownloadOnline`) and made permanent or
// discarded. Failures of the controller raise K7Exception; the state stays
// as it was then.
class TOnlineProgramming {
public:
    explicit TOnlineProgramming(TControllerCommands &commands) : FCommands(commands) {}

    // Leaves online programming when on; otherwise enters it when the
    // controller's project checksum and name are those of the project
    // built now, else says "PLC project differs from actual project.".
    void Enable(TController &controller);
    // Makes the online change permanent ("Saving OK") and leaves.
    void Confirm(TController &controller);
    // Discards an online change ("Cancel OK") and leaves; true when the
    // project must then be read back from its file.
    bool Cancel(TController &controller);

private:
    // Takes the controller offline before a request, except a simulating
    // one: leaving supervision would shut its simulator down.
    void OfflineUnlessSimulating(TController &controller);
    void Leave(TController &controller);

    TControllerCommands &FCommands;
};
