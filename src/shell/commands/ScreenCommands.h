#pragma once

#include <functional>

class TTreeNode;
struct TTreeCommand;

// "Append Screen", "Paste Screens", "Copy", "Insert Screen Above" and
// "Below", "Move Up" and "Down" and "Paste Above" and "Below" of the panel
// screens, and "Move Up" and "Down" of their fields. Nothing happens without
// a panel or a CPU with a panel above the node. False for another entry.
bool RunScreenCommand(const TTreeCommand &command);

// Opens the panel editor on the screen of a screen node; the main window
// installs it.
std::function<void(const TTreeNode *screenNode)> &ScreenEditorOpener();
