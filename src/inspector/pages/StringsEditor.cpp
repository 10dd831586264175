/*
 * Holds one process-wide pointer to the strings editor, without owning it.
 */
#include "inspector/pages/StringsEditor.h"

namespace {

IStringsEditor *Installed = nullptr;

} // namespace

IStringsEditor *StringsEditor()
{
    return Installed;
}

void SetStringsEditor(IStringsEditor *editor)
{
    Installed = editor;
}
