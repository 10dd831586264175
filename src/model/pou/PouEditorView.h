#pragma once

// The variable pages of a POU's editor window.
enum class TPouVariablesPage { LocalVariables, ExternalVariables, Parameters };

// A POU's open editor window as the model sees it: the window implements
// it, tests install a recording one.
class IPouEditorView {
public:
    virtual ~IPouEditorView() = default;

    // Whether that variable page is the one in front.
    virtual bool IsPageActive(TPouVariablesPage page) const = 0;
    // Fills the page's grid again from the POU's collection.
    virtual void ShowVariables(TPouVariablesPage page) = 0;
    // The supervision delivered fresh values for the operands in view: the
    // window repaints them soon (on the user-interface thread).
    virtual void StartSupervisionTimer() {}
};
