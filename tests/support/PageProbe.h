#pragma once

#include <QString>
#include <QStringList>

class TInspector;
class TPropertyItem;
class TScriptedDialogs;

namespace K7Test {

// Reads and edits the page an inspector shows, item by item, as the page
// tests do: items are found by key, else by caption; the messages an edit
// shows come from the scripted dialogs. A fixture that owns the inspector
// and the dialogs derives from it (binding them before they are built is
// fine: the probe only uses them later).
class TPageProbe {
public:
    TPageProbe(TInspector &inspector, TScriptedDialogs &dialogs) : FInspector(inspector), FDialogs(dialogs) {}

    TPropertyItem *Item(const QString &keyOrCaption) const;
    // Commits a text to the item (a missing item is fatal); whether it was
    // kept, with the messages shown meanwhile in `messages`.
    bool Commit(const QString &key, const QString &text, QStringList *messages = nullptr);
    // The item's text, "<none>" without such an item.
    QString Value(const QString &key) const;
    QStringList Categories() const;
    // The captions of the items of one category.
    QStringList Captions(int category) const;

private:
    TInspector &FInspector;
    TScriptedDialogs &FDialogs;
};

} // namespace K7Test
