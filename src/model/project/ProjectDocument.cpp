/*
 * Saves the project to its archive and rebuilds its controllers from it. Saving builds one project
 * document with an element per controller, and on the way writes the controller's parts to entries
 * of their own, which the element refers to by name. Loading goes one controller element at a
 * time: the family and name are checked first, then the controller is created, then its parts are
 * read in a fixed order because later ones use earlier ones. Whatever cannot be read is recorded
 * in the project's UnreadParts.
 */
#include "model/project/ProjectDocument.h"

#include "comm/graphs/Graphs.h"
#include "comm/interface/CommInterface.h"
#include "comm/watch/WatchList.h"
#include "hardware/accesspath/AccessPath.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "hardware/devices/Devices.h"
#include "hardware/panel/HMI.h"
#include "model/app/App.h"
#include "model/archive/Archive.h"
#include "model/archive/CorruptedProject.h"
#include "model/archive/DamagedEntries.h"
#include "model/archive/SaveState.h"
#include "model/controller/Controller.h"
#include "model/controller/Controllers.h"
#include "model/controller/SavedIOAreaAdapter.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/MemoryAreaRecords.h"
#include "model/library/SystemLibraries.h"
#include "model/log/LogManager.h"
#include "model/opc/OPC.h"
#include "model/pou/POU.h"
#include "model/project/Project.h"
#include "model/recipes/Recipes.h"
#include "model/services/NameChecks.h"
#include "model/services/ProgramVersion.h"
#include "model/services/ProjectTree.h"
#include "model/task/Tasks.h"
#include "model/xml/XmlText.h"
#include "model/xml/XmlValues.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QDir>
#include <QDomDocument>

const char *const ProjectDocument::EntryName = "project.xml";

namespace {

const QString WatchEntry = QStringLiteral("watch.xml");

// The entry names a controller's parts are stored under.
struct TEntries {
    // Of fills these by position, so a field added or moved here needs the same change in its
    // list.
    QString Tasks, Library, App, GlobalDB, Hardware, HMIScreens, HMI, Recipes, AccessPath, Watch, Graphs, OPC;

    // For a controller "PLC1" the tasks go to "PLC1.tasks.xml". The watch entry is the exception:
    // the list belongs to the project, so every controller refers to the same "watch.xml".
    static TEntries Of(const QString &c)
    {
        return {c + QStringLiteral(".tasks.xml"),       c + QStringLiteral(".library.xml"),
                c + QStringLiteral(".app.xml"),         c + QStringLiteral(".global_db.xml"),
                c + QStringLiteral(".hardware.xml"),    c + QStringLiteral(".hmi_screens.xml"),
                c + QStringLiteral(".hmi.xml"),         c + QStringLiteral(".recipes.xml"),
                c + QStringLiteral(".access_path.xml"), WatchEntry,
                c + QStringLiteral(".graphs.xml"),      c + QStringLiteral(".opc.xml")};
    }
};

// An unmodified part keeps its archive entry as it is, unless everything is to be saved.
bool Needed(bool modified)
{
    return modified || SaveEverything();
}

// Appends the controller's element and writes its parts. Each reference is added even when the
// part itself is not written, because the project document is built whole each time and loading
// finds the parts through these names.
void WriteController(TProject &project, TController &c, QDomElement &parent, TArchive &archive)
{
    QDomElement element = AppendElement(parent, QStringLiteral("controller"));
    AppendTextElement(element, QStringLiteral("name"), c.Name());
    AppendTextElement(element, QStringLiteral("guid"), c.Guid);
    // Through qint64 a large unsigned checksum such as 4000000000 stays positive in the text, and
    // AddController reads it back with toUInt.
    AppendIntegerElement(element, QStringLiteral("crc"), qint64(c.ProjectCRC));
    QDomElement comm = AppendElement(element, QStringLiteral("comm_interface"));
    c.CommInterface()->GetAsXmlStream(comm);
    // The entries have to move before the parts are written: an unmodified part is not written
    // again, so its entry would otherwise stay under the old name while the reference names the
    // new one. An empty SerializedFileName means there is no earlier name to move from.
    if (!c.SerializedFileName.isEmpty() && c.SerializedFileName != c.Name()) {
        archive.RenameController(c.SerializedFileName, c.Name());
        c.EntriesRenamed();
    }
    c.SerializedFileName = c.Name();

    const QString folder = project.Folder;
    const QString name = c.Name();
    const TEntries entries = TEntries::Of(name);
    AppendTextElement(element, QStringLiteral("family"), c.FamilyName());
    AppendTextElement(element, QStringLiteral("task_reference"), entries.Tasks);
    if (Needed(c.Tasks()->Modified()))
        c.Tasks()->GetAsXmlStream(entries.Tasks, archive);
    AppendTextElement(element, QStringLiteral("library_reference"), entries.Library);
    AppendTextElement(element, QStringLiteral("app_reference"), entries.App);
    // Called on every save without a Needed test, like the global block below.
    c.App()->GetAsXmlStream(folder, entries.App, archive, name);
    AppendTextElement(element, QStringLiteral("global_db_reference"), entries.GlobalDB);
    // The block's documents take the reference without its extension.
    c.GlobalDB()->GetAsXmlStream(folder, entries.GlobalDB, archive, name + QStringLiteral(".global_db"));
    AppendTextElement(element, QStringLiteral("hardware_reference"), entries.Hardware);
    QDomDocument hardware;
    // The devices fill the document and tell by the result whether it is to be saved; the second
    // argument passes on the wish to save everything.
    if (c.Devices()->GetAsXmlStream(hardware, SaveEverything()))
        archive.SaveXml(hardware, entries.Hardware);
    AppendTextElement(element, QStringLiteral("hmi_screens_reference"), entries.HMIScreens);
    if (Needed(c.HMI()->HMIScreens().Modified()))
        archive.SaveXml(c.HMI()->HMIScreens().GetAsXmlStream(), entries.HMIScreens);
    AppendTextElement(element, QStringLiteral("hmi_reference"), entries.HMI);
    if (Needed(c.HMI()->Modified()))
        archive.SaveXml(c.HMI()->GetAsXmlStream(), entries.HMI);
    AppendTextElement(element, QStringLiteral("recipes"), entries.Recipes);
    if (Needed(c.Recipes()->Modified()))
        c.Recipes()->GetAsXmlStream(entries.Recipes, archive);
    AppendTextElement(element, QStringLiteral("access_path"), entries.AccessPath);
    if (Needed(c.AccessPath()->Modified()))
        archive.SaveXml(c.AccessPath()->GetAsXmlStream(), entries.AccessPath);
    AppendTextElement(element, QStringLiteral("watch_reference"), entries.Watch);
    if (Needed(project.WatchList().Modified()))
        archive.SaveXml(project.WatchList().GetAsXmlStream(), entries.Watch);
    AppendTextElement(element, QStringLiteral("graphs_reference"), entries.Graphs);
    if (Needed(c.Graphs()->Modified()))
        archive.SaveXml(c.Graphs()->GetAsXmlStream(), entries.Graphs);
    AppendTextElement(element, QStringLiteral("opc_reference"), entries.OPC);
    if (Needed(c.OPC()->Modified()))
        archive.SaveXml(c.OPC()->GetAsXmlStream(), entries.OPC);
}

// The child's text; `byDefault` when the child is missing.
QString Child(const QDomElement &element, const char *name, const QString &byDefault = QString())
{
    const QDomElement child = element.firstChildElement(QLatin1String(name));
    return child.isNull() ? byDefault : child.text();
}

void ReadControllerInterface(TController &c, const QDomElement &comm)
{
    // Without the element the interface stays as it was created.
    if (comm.isNull())
        return;
    bool ok = false;
    const int type = comm.firstChildElement(QStringLiteral("type")).text().trimmed().toInt(&ok);
    // The ok test matters because toInt gives 0 for missing or non-numeric text, and that 0 must
    // not be taken for a stored type.
    if (!ok || (type != citSerial && type != citTcp)) {
        // No kind of interface: the port settings mean nothing, the
        // interface stays as created but for the protocol's settings.
        TProtocolSettings &protocol = c.CommInterface()->Protocol();
        XmlValues::ReadInteger(comm, QStringLiteral("netId"), protocol.NetId, XmlValues::KeepValue);
        XmlValues::ReadInteger(comm, QStringLiteral("blockSize"), protocol.MaxBlockLength, XmlValues::KeepValue);
        return;
    }
    // The type is switched before the settings are read, and CommInterface() is asked again
    // afterwards, so that the settings reach the interface now in use.
    if (c.CommInterface()->GetType() != type)
        c.SetCommInterface(type);
    c.CommInterface()->SetFromXmlStream(comm);
}

// An optional document: read only when the archive holds it.
template <typename TRead> void ReadIfPresent(TArchive &archive, const QString &entry, TRead read)
{
    // The entry is empty when the controller's element has no such reference and the caller gave
    // no default.
    if (!entry.isEmpty() && archive.FileExists(entry))
        read(archive.LoadXml(entry));
}

// Reads the parts in dependency order: the app, then the global block, then the devices, which
// work with areas of that block. Tasks and the remaining documents follow. For recipes, access
// path, graphs and OPC a missing reference falls back to the usual name, so "PLC1" without an
// `opc_reference` still tries "PLC1.opc.xml".
void ReadParts(TProject &project, TController &c, const QDomElement &element, TArchive &archive)
{
    const QString name = c.Name();
    const QString folder = project.Folder;
    const TEntries defaults = TEntries::Of(name);
    // Held in a variable so that the areas read ahead live until this function returns; as a
    // temporary they would be destroyed at once.
    const std::unique_ptr<TMemoryAreasAhead> areas = TGlobalDataBlock::ReadAhead(archive, name);
    c.App()->SetFromXmlStream(folder, Child(element, "app_reference"), archive, name);
    // A separate pass after the app is read, when all its POUs are in place.
    for (int i = 0; i < c.App()->GetPOUCount(); ++i)
        c.App()->GetItem(i)->ValidateBlocksReferences();
    c.GlobalDB()->SetFromXmlStream(folder, archive, name);

    // Built on two areas of the global block, so the block is read first. The context keeps only a
    // pointer to the adapter, which must outlive the reading of the devices.
    TSavedIOAreaAdapter saved(c.GlobalDB()->IOTempArea, c.GlobalDB()->IOArea, name);
    THardwareReadContext context;
    context.ControllerName = name;
    context.BuildVersion = project.BuildVersion;
    context.Profiles = GlobalHardware() ? &GlobalHardware()->DevicesProfiles : nullptr;
    context.SavedArea = &saved;
    // No default name and no check that the entry exists, unlike the optional documents below.
    c.Devices()->SetFromXmlStream(archive.LoadXml(Child(element, "hardware_reference")), context);

    c.Tasks()->SetFromXmlStream(Child(element, "task_reference"), archive, name);
    ReadIfPresent(archive, Child(element, "hmi_reference"),
                  [&](const QByteArray &xml) { c.HMI()->SetFromXmlStream(xml, name); });
    ReadIfPresent(archive, Child(element, "hmi_screens_reference"),
                  [&](const QByteArray &xml) { c.HMI()->HMIScreens().SetFromXmlStream(xml, name); });
    c.Recipes()->SetFromXmlStream(Child(element, "recipes", defaults.Recipes), archive, name);
    ReadIfPresent(archive, Child(element, "access_path", defaults.AccessPath),
                  [&](const QByteArray &xml) { c.AccessPath()->SetFromXmlStream(xml, name); });
    ReadIfPresent(archive, Child(element, "watch_reference"),
                  [&](const QByteArray &xml) { project.WatchList().SetFromXmlStream(xml, project); });
    ReadIfPresent(archive, Child(element, "graphs_reference", defaults.Graphs),
                  [&](const QByteArray &xml) { c.Graphs()->SetFromXmlStream(xml, name); });
    ReadIfPresent(archive, Child(element, "opc_reference", defaults.OPC),
                  [&](const QByteArray &xml) { c.OPC()->SetFromXmlStream(xml, name); });
}

} // namespace

// WriteController both fills the document and writes the parts, so it runs for every controller
// even when the project document itself turns out not to need saving.
void ProjectDocument::GetAsXmlStream(TProject &project, TArchive &archive)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("project"));
    document.appendChild(root);
    const QString version = GetProgramVersionText();
    AppendTextElement(root, QStringLiteral("ide_version"), version);
    project.SetIdeVersion(version);
    AppendTextElement(root, QStringLiteral("name"), project.Name);
    QDomElement controllers = AppendElement(root, QStringLiteral("controllers"));
    for (int i = 0; i < project.Controllers().Count(); ++i)
        WriteController(project, *project.Controllers()[i], controllers, archive);
    if (!QDir().mkpath(project.Folder))
        throw K7Exception(Format(_("Impossible to create directory %s"), {QDir::toNativeSeparators(project.Folder)}));
    // Guards only the project document; the parts were already written above by their own rules.
    // The flag is cleared after SaveXml, so an exception there leaves the project modified.
    if (!project.Modified)
        return;
    archive.SaveXml(document, QLatin1String(EntryName));
    project.Modified = false;
}

// Returns nullptr for a controller that is left out, and raises K7Exception with the
// corrupted-project message when reading its parts throws.
TController *ProjectDocument::AddController(TProject &project, const QDomElement &element, TArchive &archive)
{
    const QDomElement familyElement = element.firstChildElement(QStringLiteral("family"));
    // Null when the hardware catalog is not loaded, the element is missing or the family is
    // unknown. Only an element that is present leads to a message, since otherwise there is no
    // family to name.
    const TControllerFamily *family =
        GlobalHardware() && !familyElement.isNull() ? GlobalHardware()->Families.Find(familyElement.text()) : nullptr;
    const QString name = Child(element, "name");
    // Left out of the project, but kept in the file: see UnreadParts.
    if (!family) {
        if (!familyElement.isNull())
            ShowMessageLine(Format(_("Controller family %s was not foud."), {familyElement.text()}));
        // A controller without a name is recorded under the project document's entry, so that the
        // list still gets a usable line.
        project.UnreadParts << (name.isEmpty() ? QLatin1String(EntryName) : name);
        return nullptr;
    }
    // The name prefixes its entries and names files in the project's folder.
    if (!IsPlainFileName(name) || project.FindController(name)) {
        // A second controller of the same name would share the first one's entries, and each save
        // would overwrite them.
        ShowMessageLine(Format(_("Controller %s was left out: its name cannot name its entries and files."), {name}));
        project.UnreadParts << (name.isEmpty() ? QLatin1String(EntryName) : name);
        return nullptr;
    }
    TController *c = project.AddController(family);
    project.Controllers().RefreshLibrariesFromGlobal(Libraries());
    // Replaces the generated "Controller<n>" name. Recording it as the serialized name too keeps
    // the next save from seeing a rename.
    c->SetName(name);
    c->SerializedFileName = name;
    const QString guid = Child(element, "guid");
    if (!guid.isEmpty())
        c->Guid = guid;
    else
        SetSaveEverything(true);
    ReadControllerInterface(*c, element.firstChildElement(QStringLiteral("comm_interface")));
    // Parts found damaged are read as far as they go, and stay in the file.
    const TDamagedEntries damaged;
    try {
        ReadParts(project, *c, element, archive);
    } catch (const K7Exception &error) {
        throw K7Exception(CorruptedProjectMessage(error.Message()));
    } catch (const std::exception &error) {
        throw K7Exception(CorruptedProjectMessage(QString::fromLocal8Bit(error.what())));
    }
    // An entry may be named by both lists or by an earlier controller, as the shared watch entry
    // can be; the test keeps it listed once.
    for (const QString &entry : c->App()->UnreadEntries() + damaged.Entries())
        if (!project.UnreadParts.contains(entry))
            project.UnreadParts << entry;
    c->Devices()->ChangeVariables();
    // There may be no tree, in which case nothing is refreshed.
    if (IProjectTree *tree = ProjectTree())
        tree->RefreshControllerNode(c);
    // A missing or non-numeric checksum becomes 0.
    c->ProjectCRC = Child(element, "crc").trimmed().toUInt();
    return c;
}
