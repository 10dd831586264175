/*
 * Builds the page's tree of categories and items and searches it front to back, the first match
 * winning. Both Add methods return the new element, so that the caller can go on setting it up.
 */
#include "inspector/grid/PropertyPage.h"

TPropertyItem &TPropertyCategory::Add(TPropertyItemKind kind, const QString &caption, const QString &value,
                                      const QString &key)
{
    // The vector holds pointers, so its growth moves those alone and references to earlier items
    // stay valid.
    FItems.push_back(std::make_unique<TPropertyItem>(kind, caption, value, key));
    return *FItems.back();
}

TPropertyCategory &TPropertyPage::Add(const QString &caption)
{
    FCategories.push_back(std::make_unique<TPropertyCategory>(caption));
    return *FCategories.back();
}

TPropertyItem *TPropertyPage::Find(const QString &key, int category) const
{
    for (int c = 0; c < Count(); ++c) {
        // Any negative category searches them all; one past the last matches nothing and ends in
        // nullptr.
        if (category >= 0 && c != category)
            continue;
        const TPropertyCategory &cat = Category(c);
        for (int i = 0; i < cat.Count(); ++i)
            if (cat.Item(i).Key() == key)
                return &cat.Item(i);
    }
    return nullptr;
}

TPropertyItem *TPropertyPage::FindCaption(const QString &caption) const
{
    for (const auto &cat : FCategories)
        for (int i = 0; i < cat->Count(); ++i)
            if (cat->Item(i).Caption() == caption)
                return &cat->Item(i);
    return nullptr;
}
