#pragma once

class TController;

// The cross-reference list as the model drives it. Its places name POUs and
// elements of one controller, so deleting a POU or the controller itself
// makes the list stale; the shell implements it.
class ICrossReferenceView {
public:
    virtual ~ICrossReferenceView() = default;

    // A POU of the controller, or the controller, is about to go.
    virtual void PlacesGone(const TController *controller) = 0;
};

// The list of the run, nullptr while there is none (not owned).
ICrossReferenceView *CrossReferenceView();
void SetCrossReferenceView(ICrossReferenceView *view);
