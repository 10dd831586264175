/*
 * Brings a POU or a data type from a library archive into the controller's application and tells
 * the user the outcome in message dialogs. The two execute methods choose and open a file, then
 * hand the archive to ImportPou or ImportDataType, which close it on every way out. A POU import
 * scans entry names, tests the entries' XML and asks about replacement before it changes the
 * application. Data types the project lacks are created ahead of what needs them and taken out
 * again when the read fails. The names found stay in members for the object's life, so each import
 * needs its own object.
 */
#include "shell/exchange/ImportLib.h"

#include "model/app/App.h"
#include "model/archive/Archive.h"
#include "model/archive/SaveState.h"
#include "model/iec/IECDataTypes.h"
#include "model/iec/Identifier.h"
#include "model/iec/MemberTypes.h"
#include "model/library/AvailableBlock.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/SystemLibraries.h"
#include "model/pou/POU.h"
#include "model/services/MessageDlg.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"
#include "shell/exchange/LibraryFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QXmlStreamReader>

namespace {

QString InvalidPouLibrary()
{
    return _("File is not a valid Function/Function Block Library.");
}

bool WellFormed(const QByteArray &xml)
{
    // The reader's atEnd also turns true at the first error, so the loop stops on damaged XML too
    // and hasError tells the two endings apart. Only the form is tested here, not what the
    // elements mean.
    QXmlStreamReader reader(xml);
    bool root = false;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement)
            root = true;
    return root && !reader.hasError();
}

// The type's name of a "data_types.<name>.xml" entry; empty for any other.
QString DataTypeNameOf(const QString &entry)
{
    // "data_types.Motor.xml" gives "Motor", and so does a part entry such as
    // "data_types.Motor.x.xml". Callers that collect names therefore have to filter duplicates.
    if (entry.section(QLatin1Char('.'), 0, 0).toLower() != QLatin1String("data_types"))
        return QString();
    return entry.section(QLatin1Char('.'), 1, 1);
}

void ReadEntryOf(TArchive &archive, TIECDataType &type, const QString &name)
{
    const QString prefix = DataTypeEntryPrefix(name);
    // For "Motor" the document is "data_types.Motor.xml" and its part entries start with
    // "data_types.Motor.".
    type.SetFromXmlStream(prefix + QStringLiteral(".xml"), archive, prefix + QLatin1Char('.'));
}

void ProjectUnsaved(const TController &controller)
{
    if (TProject *project = controller.Project())
        project->SetSaved(false);
}

} // namespace

void TImportLib::RemovePou(TController &controller, TPOU &pou)
{
    // The block's references are cleared while the POU still has its block; DeletePOU comes last,
    // and callers must not touch the POU after it.
    TApp &app = *controller.App();
    if (pou.Block())
        app.ClearReferences(pou.Block());
    pou.Hide();
    pou.SetForDeletion();
    app.DeletePOU(&pou);
}

TImportLib::TImportLib(TController *controller, TPOUKind desiredKind)
    : fcontroller(controller), fDesiredKind(desiredKind), foperationType(iopPou), FDeletePou(RemovePou)
{
}

// The desired kind keeps its default from the class, since ImportDataType does not look at it.
TImportLib::TImportLib(TController *controller)
    : fcontroller(controller), foperationType(iopDataType), FDeletePou(RemovePou)
{
}

bool TImportLib::ChooseFile(QString &fileName) const
{
    // fileName goes in as the folder the chooser starts in, with no file name after the slash, and
    // comes back as the user's choice.
    fileName = LibraryChooserFolder() + QLatin1Char('/');
    const bool pou = foperationType == iopPou;
    if (!Dialogs().OpenFileName(_("Import Library"), pou ? FunctionLibraryFilter() : DataTypeLibraryFilter(),
                                pou ? QStringLiteral("kfl") : QStringLiteral("kdl"), fileName))
        return false;
    // A typed name without a file behind it counts as no choice, so the import ends without a
    // message.
    return QFileInfo(fileName).isFile();
}

TPOU *TImportLib::executePou()
{
    if (!fcontroller) {
        Dialogs().ShowMessage(_("Controller is not assigned"));
        return nullptr;
    }
    QString fileName;
    if (!ChooseFile(fileName))
        return nullptr;
    TArchive archive;
    archive.SetFileName(fileName);
    {
        // The busy cursor covers only the opening; its scope ends before ImportPou, which may ask
        // the user questions.
        TBusyCursor busy;
        archive.OpenArchive();
    }
    return ImportPou(archive);
}

TIECDataType *TImportLib::executeDataType()
{
    if (!fcontroller) {
        Dialogs().ShowMessage(_("Controller is not assigned"));
        return nullptr;
    }
    QString fileName;
    if (!ChooseFile(fileName))
        return nullptr;
    TArchive archive;
    archive.SetFileName(fileName);
    {
        TBusyCursor busy;
        archive.OpenArchive();
    }
    return ImportDataType(archive);
}

void TImportLib::scanArchive(TArchive &archive)
{
    const QStringList entries = archive.EntryNames();
    if (entries.isEmpty())
        throw K7Exception(_("Invalid K7 User Library file"));
    for (const QString &entry : entries) {
        if (entry.contains(QLatin1String("data_types"))) {
            // Data type entries are handled ahead of the dot count below, as
            // "data_types.Motor.xml" has only two dots and would end the scan there.
            if (const QString name = DataTypeNameOf(entry); !name.isEmpty() && !fdtNameList.contains(name))
                fdtNameList << name;
            continue;
        }
        // The first POU found is the one imported. The scan goes on after it only to collect
        // further data types.
        if (!FPouName.isEmpty())
            continue;
        // A POU's main entry, as "pous.functions.Mix.xml", has three dots. Until a POU is found, a
        // name with fewer ends the scan.
        if (entry.count(QLatin1Char('.')) < 3)
            break;
        if (entry.section(QLatin1Char('.'), 0, 0).toLower() == QLatin1String("pous")) {
            // "pous.function_blocks.Mixer.xml" gives the name "Mixer" and sets the flag; any other
            // second section counts as a function.
            FPouName = entry.section(QLatin1Char('.'), 2, 2);
            FFunctionBlock = entry.section(QLatin1Char('.'), 1, 1) == QLatin1String("function_blocks");
        }
    }
}

bool TImportLib::PouEntriesReadable(TArchive &archive) const
{
    const QString prefix = PouEntryPrefix(FFunctionBlock, FPouName);
    const QString main = prefix + QStringLiteral(".xml");
    if (!archive.FileExists(main))
        return false;
    const QStringList passwords{archive.Password()};
    for (const QString &entry : archive.EntryNames()) {
        // The dot after the prefix keeps entries of "Mixer" out when the POU is "Mix".
        if (entry != main && !entry.startsWith(prefix + QLatin1Char('.')))
            continue;
        QByteArray data;
        // One entry that cannot be loaded or parsed refuses the POU, while the application is
        // still unchanged.
        if (!archive.TryLoad(entry, passwords, data) || !WellFormed(data))
            return false;
    }
    return true;
}

// True with replaced null means the name is free; true with replaced set means the user agreed to
// lose that POU. Nothing is deleted here.
bool TImportLib::MayReplace(TPOU *&replaced)
{
    replaced = nullptr;
    TApp &app = *fcontroller->App();
    if (app.Find(FPouName, kinProgram)) {
        Dialogs().ShowMessage(Format(_("There already is a program named %s in project/library.\r\n"
                                       "It's not allowed to have a F/FB with the same name."),
                                     {FPouName}));
        return false;
    }
    const TAvailableBlock *block = AvailableBlocks() ? AvailableBlocks()->Find(FPouName) : nullptr;
    if (!block)
        return true;
    if (block->Owner == loSystem) {
        Dialogs().ShowMessage(
            Format(_("There already is a system F/FB named %s in library that can't be replaced."), {FPouName}));
        return false;
    }
    if (TranslatedMessageDlg(
            Format(_("There already is a F/FB named %s in project.\r\nDo you want to replace it?"), {FPouName}),
            TMsgDlgType::mtConfirmation, mbYes | mbNo) != TModalResult::mrYes)
        return false;
    for (int i = 0; i < app.GetPOUCount(); ++i) {
        TPOU *pou = app.GetItem(i);
        if (pou->Kind() != kinProgram && pou->Name().compare(FPouName, Qt::CaseInsensitive) == 0)
            replaced = pou;
    }
    // The block list may know the name although no function or function block of the application
    // bears it; then there is nothing to replace and the import is refused.
    if (!replaced) {
        Dialogs().ShowMessage(_("It was not possible to exclude actual POU."));
        return false;
    }
    return true;
}

TIECDataType *TImportLib::ReadDataType(TArchive &archive, const QString &name)
{
    TApp &app = *fcontroller->App();
    // The type enters the global list before it is read and the application's only once its name
    // has proved right. Callers first make sure that no type of this name exists.
    TIECDataType *type =
        IECDataTypes().Add(QString(), dtkUserDefined, app.Name(), scApplication, nullptr, QString(), 0);
    ReadEntryOf(archive, *type, name);
    if (type->SerializedFileName().isEmpty() || type->Name != name) {
        // A damaged entry adds no nameless type to the project.
        IECDataTypes().Delete(IECDataTypes().IndexOf(type));
        return nullptr;
    }
    app.AddDataType(type);
    app.SetModified(true);
    ProjectUnsaved(*fcontroller);
    return type;
}

bool TImportLib::CreateDataTypes(TArchive &archive)
{
    for (const QString &name : std::as_const(fdtNameList)) {
        // A type already loaded wins over the library's type of the same name, which is then not
        // read.
        if (IECDataTypes().Find(name))
            continue;
        TIECDataType *type = ReadDataType(archive, name);
        if (!type)
            return false;
        // Listed at once, so that DropCreatedDataTypes also finds it when a later type fails.
        fdtList.push_back(type);
    }
    // Types of another writer may come before the ones they are made of.
    ResolveMemberTypes(fdtList, [&](TIECDataType &type) { ReadEntryOf(archive, type, type.Name); });
    // Tested only after the second reading, since before it a member may just be waiting for a
    // type further down the list.
    return MemberTypesKnown(fdtList);
}

bool TImportLib::MemberTypesKnown(const std::vector<TIECDataType *> &types)
{
    // A member without its type would not build, and the user would not
    // learn why: the library is refused, naming what it lacks.
    FProblems = UnknownMemberTypes(types);
    return FProblems.isEmpty();
}

QString TImportLib::Refusal(const QString &text) const
{
    return FProblems.isEmpty() ? text : text + QStringLiteral("\r\n\r\n") + FProblems.join(QStringLiteral("\r\n"));
}

bool TImportLib::ReadWithDataTypes(TArchive &archive, const std::function<bool()> &read)
{
    bool done = false;
    try {
        // read runs only when the data types are in place. After success they stay in fdtList,
        // where CreatedDataTypes shows them.
        done = CreateDataTypes(archive) && read();
    } catch (...) {
        DropCreatedDataTypes();
        throw;
    }
    if (!done)
        DropCreatedDataTypes();
    return done;
}

void TImportLib::DropCreatedDataTypes()
{
    for (TIECDataType *type : fdtList)
        DropCreatedDataType(type);
    // Emptied so that CreatedDataTypes hands out no pointers to deleted types.
    fdtList.clear();
}

void TImportLib::DropCreatedDataType(TIECDataType *type)
{
    // Read from the library, never from the project file: the next save
    // has no entry of it to delete.
    type->SetSerializedFileName(QString());
    // The application gives the type up before the global list deletes it, so that it never holds
    // a deleted type.
    fcontroller->App()->RemoveDataType(type);
    IECDataTypes().Delete(IECDataTypes().IndexOf(type));
}

TPOU *TImportLib::ReadPou(TArchive &archive)
{
    TApp &app = *fcontroller->App();
    // The POU joins the application before it is read, so each failure below has to remove it
    // again. During a replacement the project's POU of the same name is still there beside it.
    TPOU *pou = app.AddPOU(FFunctionBlock ? kinFunctionBlock : kinFunction, lagLadder, true);
    const QString prefix = PouEntryPrefix(FFunctionBlock, FPouName);
    TSaveState context;
    const QString folder = fcontroller->Project() ? fcontroller->Project()->Folder : QString();
    try {
        pou->SetFromXmlStream(folder, prefix + QStringLiteral(".xml"), archive, prefix + QLatin1Char('.'), context);
    } catch (...) {
        RemovePou(*fcontroller, *pou);
        throw;
    }
    // The document must name the POU the entries name.
    if (pou->SerializedFileName().isEmpty() || pou->Name() != FPouName) {
        RemovePou(*fcontroller, *pou);
        return nullptr;
    }
    return pou;
}

QString TImportLib::SuccessMessage(const TPOU &pou) const
{
    if (fdtNameList.isEmpty())
        return Format(_("POU %s sucessfull imported to current project."), {pou.Name()});
    QString text = _("Sucessfull import of:\r\n\r\n") + QStringLiteral("POU:  ") + pou.Name() + QStringLiteral("\r\n");
    // Names every data type found in the library, including those the project already had.
    for (const QString &name : fdtNameList)
        text += QStringLiteral("Data Type: ") + name + QStringLiteral("\r\n");
    return text;
}

TPOU *TImportLib::ImportPou(TArchive &archive)
{
    // Closes the archive on each return and on exceptions, also for callers that opened it
    // themselves.
    const auto close = qScopeGuard([&] { archive.CloseArchive(); });
    if (!fcontroller) {
        Dialogs().ShowMessage(_("Controller is not assigned"));
        return nullptr;
    }
    try {
        TBusyCursor busy;
        scanArchive(archive);
    } catch (const K7Exception &error) {
        // Only exceptions of the scan become a message here; those raised while the POU or its
        // types are read go on to the caller, after the clean-up.
        Dialogs().ShowMessage(error.Message());
        return nullptr;
    }
    if (!IsIdentifierText(FPouName)) {
        Dialogs().ShowMessage(InvalidPouLibrary());
        return nullptr;
    }
    if (fDesiredKind == kinFunction && FFunctionBlock) {
        Dialogs().ShowMessage(_("Selected file to import is a FunctionBlock, not a Function"));
        return nullptr;
    }
    if (fDesiredKind == kinFunctionBlock && !FFunctionBlock) {
        Dialogs().ShowMessage(_("Selected file to import is a Function, not a FunctionBlock"));
        return nullptr;
    }
    if (!PouEntriesReadable(archive)) {
        Dialogs().ShowMessage(InvalidPouLibrary());
        return nullptr;
    }
    // The question comes after the entries were tested, so the user is not asked to replace a POU
    // by one that cannot be read.
    TPOU *replaced = nullptr;
    if (!MayReplace(replaced))
        return nullptr;
    TPOU *pou = nullptr;
    {
        TBusyCursor busy;
        // A block without one of its types would not build: a type that
        // cannot be read refuses the whole library.
        if (ReadWithDataTypes(archive, [&] { return (pou = ReadPou(archive)) != nullptr; }) && replaced)
            FDeletePou(*fcontroller, *replaced);
    }
    if (!pou) {
        Dialogs().ShowMessage(Refusal(InvalidPouLibrary()));
        return nullptr;
    }
    // Comes after the replaced POU's deletion, so the block is not updated while two POUs share
    // its name.
    if (pou->Block())
        pou->UpdateAvailableBlock();
    // The content came from the library and not from the project, so the POU and its variable
    // lists are flagged as changed. Parameters and instances may be absent.
    pou->SetModified(true);
    pou->LocalVariables()->SetModified();
    if (pou->Parameters())
        pou->Parameters()->SetModified();
    if (FFunctionBlock && pou->FBInstances())
        pou->FBInstances()->SetModified();
    Dialogs().ShowMessage(SuccessMessage(*pou));
    return pou;
}

TIECDataType *TImportLib::ImportDataType(TArchive &archive)
{
    const auto close = qScopeGuard([&] { archive.CloseArchive(); });
    if (!fcontroller) {
        Dialogs().ShowMessage(_("Controller is not assigned"));
        return nullptr;
    }
    const QStringList entries = archive.EntryNames();
    if (entries.isEmpty()) {
        Dialogs().ShowMessage(_("Invalid K7 User Library file."));
        return nullptr;
    }
    // The first entry decides which type is imported, so the order of entries in the archive
    // matters.
    const QString name = DataTypeNameOf(entries.first());
    if (!IsIdentifierText(name)) {
        Dialogs().ShowMessage(_("File is not a valid DataType Library."));
        return nullptr;
    }
    if (IECDataTypes().Find(name)) {
        Dialogs().ShowMessage(Format(_("There already is a DataType named %s in project/library"), {name}));
        return nullptr;
    }
    // The types it is made of follow it; the project's own ones stay.
    for (const QString &entry : entries)
        if (const QString other = DataTypeNameOf(entry);
            !other.isEmpty() && other != name && !fdtNameList.contains(other))
            fdtNameList << other;
    TIECDataType *type = nullptr;
    {
        TBusyCursor busy;
        // The result can be ignored because type stays null on each failure. The main type is read
        // last, when the types it is made of exist.
        ReadWithDataTypes(archive, [&] {
            type = ReadDataType(archive, name);
            if (type && !MemberTypesKnown({type})) {
                // The main type is not in fdtList, so ReadWithDataTypes would not remove it; it
                // has to go here.
                DropCreatedDataType(type);
                type = nullptr;
            }
            return type != nullptr;
        });
    }
    if (!type) {
        Dialogs().ShowMessage(Refusal(_("File is not a valid DataType Library.")));
        return nullptr;
    }
    Dialogs().ShowMessage(Format(_("DataType %s sucessfull imported to current project."), {type->Name}));
    return type;
}
