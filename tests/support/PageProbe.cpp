/*
 * Drives an inspector's page as a user would, finding items by key or caption and committing text
 * through the inspector itself. It holds only references, so the inspector and the dialogs must
 * outlive it.
 */
#include "support/PageProbe.h"

#include "inspector/Inspector.h"
#include "platform/Dialogs.h"

namespace K7Test {

TPropertyItem *TPageProbe::Item(const QString &keyOrCaption) const
{
    // A key wins over a caption, so an item whose caption equals another item's key is not found
    // by that caption.
    TPropertyItem *item = FInspector.Page().Find(keyOrCaption);
    return item ? item : FInspector.Page().FindCaption(keyOrCaption);
}

bool TPageProbe::Commit(const QString &key, const QString &text, QStringList *messages) const
{
    TPropertyItem *item = Item(key);
    if (!item)
        qFatal("no item %s", qPrintable(key));
    // The dialogs keep everything shown so far. If two messages came earlier and this edit shows
    // one, mid(2) returns just the new one.
    const qsizetype before = qsizetype(FDialogs.Shown.size());
    const bool kept = FInspector.Edit(*item, text);
    if (messages)
        *messages = FDialogs.Texts().mid(before);
    return kept;
}

QString TPageProbe::Value(const QString &key) const
{
    const TPropertyItem *item = Item(key);
    return item ? item->Value() : QStringLiteral("<none>");
}

QStringList TPageProbe::Categories() const
{
    QStringList captions;
    for (int c = 0; c < FInspector.Page().Count(); ++c)
        captions << FInspector.Page().Category(c).Caption();
    return captions;
}

QStringList TPageProbe::Captions(int category) const
{
    QStringList captions;
    const TPropertyCategory &c = FInspector.Page().Category(category);
    for (int i = 0; i < c.Count(); ++i)
        captions << c.Item(i).Caption();
    return captions;
}

} // namespace K7Test
