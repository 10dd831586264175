#pragma once

class TAvailableBlock;

// Where the ladder editor's instruction help is shown: the workbench
// installs its help page; without one the message window says that no
// help can be shown.
class ILadderHelp {
public:
    virtual ~ILadderHelp() = default;
    // The page of a system block, at its anchor.
    virtual void ShowBlockHelp(const TAvailableBlock &prototype) = 0;
    // The contact-logic section of the instructions page.
    virtual void ShowContactHelp() = 0;
};

ILadderHelp *LadderHelp();
// Installs the help (not owned); nullptr removes it.
void SetLadderHelp(ILadderHelp *help);
