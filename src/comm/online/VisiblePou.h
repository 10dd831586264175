#pragma once

class TController;
class TPOU;
class TSupervisory;

// Supervision of the rungs in view: the tags of the operands of the POU the
// main window shows are registered with its controller's supervision, and
// given up when another page comes to the front or the controller goes
// offline. Runs on the user-interface thread.
class TVisiblePou {
public:
    explicit TVisiblePou(TSupervisory &supervisory) : FSupervisory(supervisory) {}

    // Moves the polling to the POU now shown (nullptr: none).
    void RefreshVisiblePOU(TPOU *shown);
    TPOU *VisiblePOU() const { return FVisiblePOU; }
    // The controller left supervision: its tags are gone, so the POU in
    // view forgets them before it is drawn offline.
    void ControllerOffline(const TController *controller);

private:
    void Release();

    TSupervisory &FSupervisory;
    TPOU *FVisiblePOU = nullptr;
};
