#pragma once

#include <QString>
#include <QStringList>

class TInspector;
class TPropertyItem;
class TScriptedDialogs;

namespace K7Test {

// Reads and edits the page an inspector shows, as the tests of pages do:
// items by key or caption, commits with the messages they showed.
class TPageProbe {
public:
    TPageProbe(TInspector &inspector, TScriptedDialogs &dialogs) : FInspector(inspector), FDialogs(dialogs) {}

    // The first item of that key, else of that caption; nullptr when none.
    TPropertyItem *Item(const QString &keyOrCaption) const;
    // Commits the text to the item (which must exist); `messages` gets what
    // the commit showed.
    bool Commit(const QString &key, const QString &text, QStringList *messages = nullptr) const;
    // The item's value, "<none>" without the item.
    QString Value(const QString &key) const;
    QStringList Categories() const;
    QStringList Captions(int category) const;

private:
    TInspector &FInspector;
    TScriptedDialogs &FDialogs;
};

} // namespace K7Test
