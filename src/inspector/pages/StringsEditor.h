#pragma once

#include <QStringList>

// The editor of a strings field's texts as the field page calls it: a
// modal dialog that the window side installs (tests install a stand-in).
class IStringsEditor {
public:
    // The most lines a strings field holds.
    static constexpr int MaxRows = 255;

    virtual ~IStringsEditor() = default;
    // Edits the list, lines of at most `columns` characters, at most `rows`
    // lines; true on OK with the list holding the new texts, false on
    // Cancel with the list as it was.
    virtual bool Execute(QStringList &list, int columns, int rows) = 0;
};

// The installed editor (not owned), or nullptr: without one the "Strings"
// item does nothing.
IStringsEditor *StringsEditor();
void SetStringsEditor(IStringsEditor *editor);
