/*
 * Keeps the open displays in a list that does not own them, so each must unregister before it is
 * destroyed. When the first one leaves, the next oldest becomes the answer.
 */
#include "model/services/HMIEditorDisplay.h"

#include <QList>

namespace {

// In the order the editors opened.
QList<IHMIEditorDisplay *> &Displays()
{
    static QList<IHMIEditorDisplay *> displays;
    return displays;
}

} // namespace

IHMIEditorDisplay *GetHMIEditorDisplay()
{
    return Displays().isEmpty() ? nullptr : Displays().first();
}

void RegisterHMIEditorDisplay(IHMIEditorDisplay *display)
{
    if (display && !Displays().contains(display))
        Displays().append(display);
}

void UnregisterHMIEditorDisplay(IHMIEditorDisplay *display)
{
    Displays().removeAll(display);
}
