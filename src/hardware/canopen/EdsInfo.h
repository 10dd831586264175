#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// One EDS file of the catalog, as the device chooser lists it.
struct TEdsInfo {
    QString Name; // the product name
    QString Path;
    QString Vendor;
    // "FileVersion=…, FileRevision=…, ProductVersion=…, ProductRevision=…"
    QString Version;
    QString Description;
};

// The EDS files of the catalog, in order.
class TEdsInfoCollection {
public:
    int Count() const { return int(FList.size()); }
    TEdsInfo *GetItem(int index) const { return FList.at(size_t(index)).get(); }
    void Add(std::unique_ptr<TEdsInfo> info) { FList.push_back(std::move(info)); }
    TEdsInfo *AddNew();
    void Clear() { FList.clear(); }
    // Appends every vendor of the collection, in order, that the list does
    // not hold yet.
    void GetVendors(QStringList &vendors) const;

private:
    std::vector<std::unique_ptr<TEdsInfo>> FList;
};
