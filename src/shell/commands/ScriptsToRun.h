#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class TController;
class TProject;

// A simulator script as a simulation runs it: its name and its text now.
struct TScriptToRun {
    QString Name;
    QString Text;
};

// Which of a controller's simulator scripts a simulation runs. Scripts run
// as programs of the user's computer, with the user's rights, so a project
// received from elsewhere does not run its scripts unasked: the scripts
// written or changed in this workbench run, so do those the user let run
// before with the same text; the others are named in one question ("Run
// them", "Simulate without scripts", "Cancel") whose answer is remembered
// for the project and those texts (TScriptTrust).
class TScriptsToRun {
public:
    // Reads the scripts' texts and asks when it must; false when the user
    // cancelled the simulation.
    bool Choose(TProject &project, TController &controller);

    const std::vector<TScriptToRun> &Run() const { return FRun; }
    // The names of the scripts the user chose to leave out, now or before.
    const QStringList &LeftOut() const { return FLeftOut; }

private:
    std::vector<TScriptToRun> FRun;
    QStringList FLeftOut;
};
