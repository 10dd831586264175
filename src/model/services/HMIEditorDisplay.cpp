#include "model/services/HMIEditorDisplay.h"

#include <QObject>
#include <QPointer>

namespace {

// A guarded pointer: a display destroyed without unregistering reads as
// none instead of dangling.
QPointer<QObject> &Display()
{
    static QPointer<QObject> display;
    return display;
}

} // namespace

QObject *GetHMIEditorDisplay()
{
    return Display().data();
}

void SetHMIEditorDisplay(QObject *display)
{
    Display() = display;
}
