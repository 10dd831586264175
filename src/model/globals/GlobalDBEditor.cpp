/*
 * Holds one unowned pointer, null until set; each call replaces it.
 */
#include "model/globals/GlobalDBEditor.h"

namespace {
IGlobalDBEditor *Editor = nullptr;
}

IGlobalDBEditor *GlobalDBEditor()
{
    return Editor;
}

void SetGlobalDBEditor(IGlobalDBEditor *editor)
{
    Editor = editor;
}
