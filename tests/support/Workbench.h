#pragma once

#include "platform/Dialogs.h"
#include "shell/ui/MainForm.h"
#include "support/TestSupport.h"

#include <QString>
#include <functional>
#include <memory>

class TController;
class TProject;
class TTreeNode;

namespace K7Test {

// The workbench's main window, shown offscreen, in a temporary documents
// folder with scripted dialogs and a copy of the sample project (File).
// Its start reads the settings from config.ini: a test sets the simulator's
// port and the supervision's pauses after creating it.
struct TWorkbench {
    TDocumentsFolder Documents;
    TScriptedDialogs Dialogs;
    TDialogsScope DialogsScope{Dialogs};
    std::unique_ptr<TMainForm> Form;
    QString File;

    TWorkbench();
    ~TWorkbench();
    TProject *Project() const;
    bool Enabled(const char *action) const;
    void Trigger(const char *action);
    // Selects the controller's node in the project tree, which makes it current.
    void SelectController(TController *controller) const;
    // Opens a project that builds, its controller (a K7M with a CPU)
    // current; returns its file.
    QString OpenGoodProject();
    // Selects a node of the project tree.
    void Select(const TTreeNode *node) const;
    // Triggers the entry of the selected node's popup menu.
    void Popup(const char *menuName, const char *entry) const;
    // Marks a change that the next save must write.
    void Change() const;
    // "Upload From PLC" into that file, waited for to its end; what its
    // window showed of the connection. The messages shown start anew.
    QString UploadFromPlc(const QString &target);
    // What the user was told: the message boxes shown, then the lines of
    // the Messages list (the simulator's output among them), for a test's
    // failure report.
    QString Said() const;
};

// The first node below `from`, depth first, that the predicate takes;
// null when none.
const TTreeNode *FirstNode(const TTreeNode *from, const std::function<bool(const TTreeNode &)> &predicate);
// The first node of that kind below `from`, depth first; null when none.
const TTreeNode *FirstOfKind(const TTreeNode *from, int kind);

// A key as the keyboard sends it: to the window of the focused widget, whose
// shortcuts see it first and whose focused widget then gets it.
void Type(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The text's characters, one key each.
void TypeText(const QString &text);

// A TCP port of the local machine that nothing uses just now on either
// loopback address (the simulator listens on both), chosen below the range
// the system hands out to outgoing connections, so that no connection of
// another program takes it before the simulator listens.
int FreePort();

// Points the controller's configured interface at a port of the local machine.
void ConnectToLocalPort(TController &controller, int port);

} // namespace K7Test
