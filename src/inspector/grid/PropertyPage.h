#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// How an item's value is edited.
enum class TPropertyItemKind {
    Text,  // free text
    List,  // a value picked from Lines (or typed, with FreeText)
    Color, // a colour name or number
    Slider,
    Button, // raises the grid's execute action
};

// One row of a page: a caption, a value as text and the key by which the
// page's save recognises it. Items without a key are never saved.
class TPropertyItem {
public:
    TPropertyItem(TPropertyItemKind kind, QString caption, QString value, QString key = {})
        : FKind(kind), FCaption(std::move(caption)), FValue(std::move(value)), FKey(std::move(key))
    {
    }

    TPropertyItemKind Kind() const { return FKind; }
    const QString &Caption() const { return FCaption; }
    const QString &Value() const { return FValue; }
    void SetValue(const QString &value) { FValue = value; }
    const QString &Key() const { return FKey; }
    bool ReadOnly() const { return FReadOnly; }
    // What check and conversion a save applies; empty for none.
    const QString &Tag() const { return FTag; }
    TPropertyItem &SetTag(const QString &tag)
    {
        FTag = tag;
        return *this;
    }
    // A name the save reads beside the key (a data type name, say).
    const QString &Name() const { return FName; }
    TPropertyItem &SetName(const QString &name)
    {
        FName = name;
        return *this;
    }
    // 1 for an item shown below a header item of its category.
    int Level() const { return FLevel; }
    TPropertyItem &SetLevel(int level)
    {
        FLevel = level;
        return *this;
    }
    TPropertyItem &SetReadOnly(bool value = true)
    {
        FReadOnly = value;
        return *this;
    }

    // The entries of a list item.
    const QStringList &Lines() const { return FLines; }
    TPropertyItem &SetLines(const QStringList &lines)
    {
        FLines = lines;
        return *this;
    }
    // Whether a list item also takes a text that is not among its entries.
    bool FreeText() const { return FFreeText; }
    TPropertyItem &SetFreeText(bool value = true)
    {
        FFreeText = value;
        return *this;
    }
    // A drop-down beside the value that says how the value reads (a
    // number's base): its choices and the one shown; none without choices.
    const QStringList &Suffixes() const { return FSuffixes; }
    const QString &Suffix() const { return FSuffix; }
    TPropertyItem &SetSuffix(const QString &suffix, const QStringList &choices)
    {
        FSuffix = suffix;
        FSuffixes = choices;
        return *this;
    }
    void SetSuffix(const QString &suffix) { FSuffix = suffix; }

private:
    TPropertyItemKind FKind;
    QString FCaption;
    QString FValue;
    QString FKey;
    QString FTag;
    QString FName;
    int FLevel = 0;
    bool FReadOnly = false;
    bool FFreeText = false;
    QStringList FLines;
    QString FSuffix;
    QStringList FSuffixes;
};

// A titled group of items.
class TPropertyCategory {
public:
    explicit TPropertyCategory(QString caption) : FCaption(std::move(caption)) {}

    const QString &Caption() const { return FCaption; }
    int Count() const { return int(FItems.size()); }
    TPropertyItem &Item(int index) const { return *FItems.at(size_t(index)); }
    TPropertyItem &Add(TPropertyItemKind kind, const QString &caption, const QString &value, const QString &key = {});

private:
    QString FCaption;
    std::vector<std::unique_ptr<TPropertyItem>> FItems;
};

// What the inspector shows for one object: categories of items. Items keep
// their address while the page lives.
class TPropertyPage {
public:
    int Count() const { return int(FCategories.size()); }
    bool IsEmpty() const { return FCategories.empty(); }
    TPropertyCategory &Category(int index) const { return *FCategories.at(size_t(index)); }
    TPropertyCategory &Add(const QString &caption);
    void Clear() { FCategories.clear(); }

    // The first item of that key in the category, or of any category when
    // `category` is -1; nullptr when none.
    TPropertyItem *Find(const QString &key, int category = -1) const;
    // The first item of that caption, for tests and the grid's look-ups.
    TPropertyItem *FindCaption(const QString &caption) const;

private:
    std::vector<std::unique_ptr<TPropertyCategory>> FCategories;
};
