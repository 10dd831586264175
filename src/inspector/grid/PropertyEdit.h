#pragma once

#include "inspector/grid/PropertyPage.h"

#include <QString>

// One committed edit of an item on its way to the page's save: the item
// (its key says what it edits), the new text, which the save may rewrite
// (the item then shows it so), and whether the value is kept.
class TPropertyEdit {
public:
    TPropertyEdit(const TPropertyItem &item, QString text) : FItem(item), FText(std::move(text)) {}

    const TPropertyItem &Item() const { return FItem; }
    bool Is(const char *key) const { return FItem.Key() == QLatin1String(key); }

    const QString &Text() const { return FText; }
    void SetText(const QString &text) { FText = text; }
    bool Accepted() const { return FAccept; }
    // Refuses the value and shows the message once in a plain message box.
    void Refuse(const QString &message);
    // Refuses the value without a word.
    void RefuseSilently() { FAccept = false; }
    // Accepts again after a tentative refusal.
    void Accept() { FAccept = true; }

private:
    const TPropertyItem &FItem;
    QString FText;
    bool FAccept = true;
};

// The text read as a whole decimal number (also "$" or "0x" hexadecimal),
// else `byDefault`.
int TextToIntDef(const QString &text, int byDefault);
// Whether the text is such a number; the number in `value`.
bool TextToInt(const QString &text, int &value);
