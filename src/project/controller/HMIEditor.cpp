/*
 * Maps a controller's address to its open panel editor and owns neither; a null editor removes the
 * entry, and a missing entry reads as nullptr.
 */
#include "project/controller/HMIEditor.h"

#include <QHash>

namespace {
QHash<const TController *, IHMIEditor *> gEditors;
}

IHMIEditor *HMIEditorOf(const TController &controller)
{
    return gEditors.value(&controller);
}

void SetHMIEditorOf(const TController &controller, IHMIEditor *editor)
{
    if (editor)
        gEditors.insert(&controller, editor);
    else
        gEditors.remove(&controller);
}
