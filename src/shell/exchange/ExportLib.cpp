/*
 * Writes a POU or a data type, together with the data types it depends on, into a library archive.
 * The execute methods check the item, ask for the file and report the outcome; the Write methods
 * between them build the archive and close it as the last step. The items written are the
 * project's own objects, so their recorded file names and modified marks are noted before writing
 * and put back afterwards, even when an exception passes through.
 */
#include "shell/exchange/ExportLib.h"

#include "model/archive/Archive.h"
#include "model/archive/SaveState.h"
#include "model/iec/IECDataType.h"
#include "model/iec/MemberTypes.h"
#include "model/pou/POU.h"
#include "model/services/FileHelpers.h"
#include "model/services/MessageDlg.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "shell/exchange/LibraryFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

// The writers record where and whether they wrote; an export must leave
// the project's own record as it was, or the next save of the project
// would skip or misname what the export wrote.
class TKeptPouState {
public:
    explicit TKeptPouState(TPOU &pou)
        : FPou(pou), FFileName(pou.SerializedFileName()), FModified(pou.Modified()), FHadGuid(pou.HadGuidOnOpenning())
    {
        // A missing list still gets an entry, unmodified and without a name, so that the positions
        // in FLists and FListNames match those of Lists().
        for (TIECReferences *list : Lists()) {
            FLists.push_back(list && list->Modified());
            FListNames.push_back(list ? list->SerializedFileName() : QString());
        }
    }
    ~TKeptPouState()
    {
        FPou.SetSerializedFileName(FFileName);
        FPou.SetHadGuidOnOpenning(FHadGuid);
        // A mark is only raised again where it was set before; one that was not set is left as the
        // writers leave it.
        if (FModified)
            FPou.SetModified(true);
        // The lists are fetched anew and matched by position, so the POU must still have the same
        // lists in the same roles when this runs.
        const auto lists = Lists();
        for (size_t i = 0; i < lists.size(); ++i) {
            if (!lists[i])
                continue;
            lists[i]->SetSerializedFileName(FListNames[i]);
            if (FLists[i])
                lists[i]->SetModified();
        }
    }
    // A copy would put the state back a second time, possibly after later changes.
    TKeptPouState(const TKeptPouState &) = delete;
    TKeptPouState &operator=(const TKeptPouState &) = delete;

private:
    std::vector<TIECReferences *> Lists() const
    {
        return {FPou.LocalVariables(), FPou.ExternalVariables(), FPou.FBInstances(), FPou.Parameters()};
    }

    TPOU &FPou;
    QString FFileName;
    bool FModified;
    bool FHadGuid;
    std::vector<bool> FLists;
    QStringList FListNames;
};

bool IsLibraryKind(const TPOU &pou)
{
    return pou.Kind() == kinFunction || pou.Kind() == kinFunctionBlock;
}

} // namespace

TExportLib::TExportLib(TPOU *pou) : fpou(pou)
{
}

TExportLib::TExportLib(TIECDataType *dataType) : fDataType(dataType)
{
}

bool TExportLib::ChooseFile(const QString &filter, const QString &defaultExt, const QString &name,
                            QString &fileName) const
{
    // The variable goes into the chooser as the suggested path and comes back as the chosen one.
    // On false the callers write nothing.
    fileName = QDir(LibraryChooserFolder()).filePath(name);
    // A chooser that takes new names.
    if (!Dialogs().SaveFileName(_("Export Library"), filter, defaultExt, fileName) || fileName.isEmpty())
        return false;
    ForceFileFolder(fileName);
    if (!QFileInfo::exists(fileName))
        return true;
    return ConfirmOverwrite(fileName);
}

void TExportLib::executePou()
{
    if (!fpou) {
        Dialogs().ShowMessage(_("None item to be exported was assigned"));
        return;
    }
    if (!IsLibraryKind(*fpou)) {
        Dialogs().ShowMessage(_("Only Functions and FunctionBlocks can be exported/imported."));
        return;
    }
    QString fileName;
    if (!ChooseFile(FunctionLibraryFilter(), QStringLiteral("kfl"), fpou->Name(), fileName))
        return;
    {
        const TBusyCursor busy;
        WritePou(fileName);
    }
    const QString shown = QDir::toNativeSeparators(fileName);
    // Reads the list WritePou has just filled, so the message has to be made after the writing.
    Dialogs().ShowMessage(fdtList.empty() ? Format(_("POU %s sucessfull exported to %s"), {fpou->Name(), shown})
                                          : Format(_("POU %s and data types dependencies sucessfull exported to %s"),
                                                   {fpou->Name(), shown}));
}

void TExportLib::executeDataType()
{
    if (!fDataType) {
        Dialogs().ShowMessage(_("None item to be exported was assigned"));
        return;
    }
    QString fileName;
    if (!ChooseFile(DataTypeLibraryFilter(), QStringLiteral("kdl"), fDataType->Name, fileName))
        return;
    {
        const TBusyCursor busy;
        WriteDataType(fileName);
    }
    Dialogs().ShowMessage(
        Format(_("Data Type %s sucessfull exported to %s"), {fDataType->Name, QDir::toNativeSeparators(fileName)}));
}

void TExportLib::WriteDataTypeEntry(TArchive &archive, TIECDataType &type) const
{
    const QString fileName = type.SerializedFileName();
    const bool modified = type.Modified;
    // The guard runs on every way out, so an exception from the writer cannot leave the project's
    // type with the changed name or mark.
    const auto restore = qScopeGuard([&] {
        type.SetSerializedFileName(fileName);
        type.Modified = modified;
    });
    TSaveState everything;
    everything.SetSaveEverything(true);
    type.SetSerializedFileName(QString());
    type.GetAsXmlStream(DataTypeEntryPrefix(type.Name) + QStringLiteral(".xml"), archive, everything);
}

void TExportLib::WritePou(const QString &fileName)
{
    // Tests again without a message what executePou reports to the user, so that a direct call
    // writes nothing for an unsuitable item.
    if (!fpou || !IsLibraryKind(*fpou))
        return;
    // Emptied first, or a second call would add the types of the previous one to the archive.
    fdtList.clear();
    fpou->GetDataTypesDependencies(fdtList);
    // Until CloseArchive nothing reaches the file: a failure leaves the old
    // file as it was.
    TArchive archive;
    archive.SetFileName(fileName);
    archive.CreateArchive();
    {
        // Lives only for this block: the POU has its state back before the data types are written,
        // each of which is kept by WriteDataTypeEntry itself.
        const TKeptPouState kept(*fpou);
        TSaveState everything;
        everything.SetSaveEverything(true);
        const QString prefix = PouEntryPrefix(fpou->Kind() == kinFunctionBlock, fpou->Name());
        fpou->SetSerializedFileName(QString());
        fpou->GetAsXmlStream(QFileInfo(fileName).absolutePath(), prefix + QStringLiteral(".xml"), archive, prefix,
                             everything);
    }
    for (TIECDataType *type : fdtList)
        WriteDataTypeEntry(archive, *type);
    archive.CloseArchive();
}

void TExportLib::WriteDataType(const QString &fileName)
{
    if (!fDataType)
        return;
    // The type's entry comes first, as the file is named after it; the
    // types it is made of follow, or it could not be read where they are
    // missing.
    std::vector<TIECDataType *> madeOf;
    AddWithMemberTypes(madeOf, fDataType);
    // The type has its own entry written first; left in this list it would be written twice.
    std::erase(madeOf, fDataType);
    TArchive archive;
    archive.SetFileName(fileName);
    archive.CreateArchive();
    WriteDataTypeEntry(archive, *fDataType);
    for (TIECDataType *type : madeOf)
        WriteDataTypeEntry(archive, *type);
    archive.CloseArchive();
}
