#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct TEdsInfo;
class TEdsInfoCollection;

// What the device chooser lists: the descriptions of every EDS file the
// workbench finds, their vendors, and the import of a new file into the
// user's EDS folder.
class TEdsChooser {
public:
    TEdsChooser();
    ~TEdsChooser();

    // The vendor entry that lists every description.
    static QString AllVendors();

    // Reads the descriptions again from the folders.
    void Reload();
    // "<All Vendors>" and every distinct vendor, in collection order.
    QStringList Vendors() const;
    // The descriptions of the vendor, every one for "<All Vendors>".
    std::vector<const TEdsInfo *> Devices(const QString &vendor) const;

    // Copies the file into the user's EDS folder (asking before it replaces
    // one of the same name), then reloads. A failed copy names the file and
    // keeps any file that was there. False when nothing was copied.
    bool Import(const QString &fileName);

private:
    std::unique_ptr<TEdsInfoCollection> FInfos;
};
