#pragma once

#include <QString>
#include <vector>

class TProjectTreeModel;
class TTreeNode;

// One entry of a project-tree popup menu as it opens. `Id` is the entry's
// fixed untranslated caption, which the commands answer to; `Caption` the
// untranslated text it shows (Online and Simulate change theirs); "-" is a
// separator. `Action` names a main-window action whose menu the entry
// shows instead of a command of its own.
struct TTreeMenuItem {
    const char *Id = "";
    const char *Caption = "";
    bool Visible = true;
    bool Enabled = true;
    bool Checkable = false;
    bool Checked = false;
    const char *Action = "";

    bool IsSeparator() const { return QLatin1String(Id) == QLatin1String("-"); }
};

// The popup menu of a node kind (`PmController`, `PmPOU`, ...); an empty
// name when the node has none.
struct TTreeMenu {
    QString Name;
    std::vector<TTreeMenuItem> Items;

    // The entry of that id, or nullptr.
    const TTreeMenuItem *Item(const char *id) const;
};

// What a menu's preparation reads beside the tree and the model.
struct TTreeMenuContext {
    bool ShowBuildTest = false;           // [debug] showBuildTest
    bool OnlineProgrammingEnabled = true; // [onlineProgramming] enabled
    bool ScreensOnClipboard = false;
    bool FramesOnClipboard = false;
    int SelectedCount = 1;

    // The settings and the clipboard of the run.
    static TTreeMenuContext Current();
};

// The node's popup menu, prepared as it opens: its items in order with
// their visibility, enabling, ticks and changing captions.
TTreeMenu TreeMenuOf(const TProjectTreeModel &model, const TTreeNode *node, const TTreeMenuContext &context);
