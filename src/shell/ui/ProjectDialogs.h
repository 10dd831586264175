#pragma once

#include "shell/desktop/ProjectFiles.h"

class QWidget;
class TProjectSession;
class TProjectTreeModel;

// The commands that run the project dialogs: New (a new project), the
// project's security, a further controller and the change of family.
class TProjectDialogs {
public:
    TProjectDialogs(TProjectSession &session, TProjectTreeModel &tree, QWidget &parent);

    void NewProject();
    void Security();
    void NewController();
    void ChangeFamily();

private:
    TProjectSession &FSession;
    TProjectTreeModel &FTree;
    QWidget &FParent;
    TDiskProjectFiles FFiles;
};
