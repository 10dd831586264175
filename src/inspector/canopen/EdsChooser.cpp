/*
 * Keeps one collection of EDS descriptions, read at construction, and answers the vendor and
 * device queries from it. An import copies a file into the user's folder and then reads the
 * collection again, so later queries can list the new device. A reload releases the old
 * collection, so lists obtained from Devices must be fetched again after it.
 */
#include "inspector/canopen/EdsChooser.h"

#include "hardware/canopen/EdsCatalog.h"
#include "hardware/canopen/EdsInfo.h"
#include "hardware/canopen/EdsParser.h"
#include "model/archive/TemporaryFiles.h"
#include "model/services/MessageDlg.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <QDir>
#include <QFileInfo>

TEdsChooser::TEdsChooser()
{
    Reload();
}

// Defined here because the header only forward-declares TEdsInfoCollection, and deleting it
// through the unique_ptr needs the full type.
TEdsChooser::~TEdsChooser() = default;

QString TEdsChooser::AllVendors()
{
    return _("<All Vendors>");
}

void TEdsChooser::Reload()
{
    FInfos = TEdsParser::GetAllInfo();
}

QStringList TEdsChooser::Vendors() const
{
    QStringList vendors = {AllVendors()};
    FInfos->GetVendors(vendors);
    return vendors;
}

std::vector<const TEdsInfo *> TEdsChooser::Devices(const QString &vendor) const
{
    std::vector<const TEdsInfo *> devices;
    const bool all = vendor == AllVendors();
    for (int i = 0; i < FInfos->Count(); ++i)
        if (all || FInfos->GetItem(i)->Vendor == vendor)
            devices.push_back(FInfos->GetItem(i));
    return devices;
}

bool TEdsChooser::Import(const QString &fileName)
{
    const QString folder = UserEdsFolder();
    const QString target = QDir(folder).filePath(QFileInfo(fileName).fileName());
    bool copied = false;
    // A missing file has an empty canonical path, so the target's existence is tested before the
    // paths are compared.
    if (QFileInfo::exists(target) && QFileInfo(fileName).canonicalFilePath() == QFileInfo(target).canonicalFilePath()) {
        // The file already is the catalog's: nothing to copy, nothing lost.
    } else if (QFileInfo::exists(target) &&
               TranslatedMessageDlg(_("Selected file already exists in CANOPEN EDS Files repository. Replace "
                                      "existing file?"),
                                    TMsgDlgType::mtConfirmation, mbYes | mbNo) == TModalResult::mrNo) {
        // Declining returns before the reload, so the present collection stays.
        return false;
    } else {
        // The order matters: the copy is tried only with a folder name and once that folder
        // exists.
        copied = !folder.isEmpty() && QDir().mkpath(folder) && CopyReplacing(fileName, target);
        if (!copied)
            Dialogs().ShowMessage(Format(_("The file %s could not be copied to %s."), {fileName, target}));
    }
    Reload();
    return copied;
}
