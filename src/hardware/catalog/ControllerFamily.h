#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// A controller family of the catalog.
class TControllerFamily {
public:
    int Code = 0;
    QString Name;     // untranslated; also a folder name
    QString ShowName; // untranslated
    QString Features; // translated
    bool IsIEC = false;
    QStringList Metadata;

    QString GetProperty(const QString &key, const QString &defaultValue) const;
};

class TControllerFamilies {
public:
    TControllerFamily *Add();
    void Clear() { FItems.clear(); }
    int Count() const { return int(FItems.size()); }
    TControllerFamily *GetItem(int index) const { return FItems.at(size_t(index)).get(); }
    TControllerFamily *operator[](int index) const { return GetItem(index); }
    TControllerFamily *Find(int code) const;
    // Exact, case-sensitive comparison of Name.
    TControllerFamily *Find(const QString &name) const;

private:
    std::vector<std::unique_ptr<TControllerFamily>> FItems;
};
