#pragma once

#include <QString>
#include <functional>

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
    // Makes the online change permanent in the controller and, with
    // `saveProject`, in the project file ("Saving OK"), and leaves: the
    // controller and the file agree. A save that failed said why; the
    // controller keeps the change.
    void Confirm(TController &controller, const std::function<bool()> &saveProject);
    // Discards an online change ("Cancel OK") and leaves; true when the
    // project must then be read back from its file. When the project held
    // work not saved as online programming began, the read would lose it
    // too: the user is asked first, and a No changes nothing.
    bool Cancel(TController &controller);

private:
    // Takes the controller offline before a request, except a simulating
    // one: leaving supervision would shut its simulator down.
    void OfflineUnlessSimulating(TController &controller);
    void Leave(TController &controller);
    // After a confirmation: the controller files the image now kept lists
    // go to their places again; what failed, or empty.
    QString StoreFiles(TController &controller);

    TControllerCommands &FCommands;
    // The project was not saved as the controller entered online
    // programming: reading it back from its file loses more than the change.
    bool FUnsavedAtEnable = false;
};
