#pragma once

class QObject;

// The display control of the open operator-panel editor window, or nullptr
// when no such window is open. The window registers its display when it
// opens and clears it when it closes; the inspector reads it.
QObject *GetHMIEditorDisplay();
void SetHMIEditorDisplay(QObject *display);
