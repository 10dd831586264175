/*
 * Writes a project's controllers and their parts into an archive as separate XML entries, and
 * reads them back. On saving, GetAsXmlStream goes through the controllers, and WriteController
 * stores the parts that need it while it adds their entry names to the project document. On
 * loading, Read turns that document into plain records without touching the archive; AddController
 * then makes a controller from one record and lets ReadParts load its entries. The controller's
 * name ties both directions together, since it prefixes the entry names. Controllers and entries
 * that could not be read are listed in the project's UnreadParts.
 */
#include "project/project/ProjectDocument.h"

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
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/MemoryAreaRecords.h"
#include "model/library/SystemLibraries.h"
#include "model/log/LogManager.h"
#include "model/opc/OPC.h"
#include "model/pou/POU.h"
#include "model/recipes/Recipes.h"
#include "model/services/NameChecks.h"
#include "model/services/ProgramVersion.h"
#include "model/services/ProjectTree.h"
#include "model/task/Tasks.h"
#include "model/xml/DocumentRecords.h"
#include "model/xml/XmlStreamParser.h"
#include "model/xml/XmlValues.h"
#include "model/xml/XmlWriter.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/controller/SavedIOAreaAdapter.h"
#include "project/project/Project.h"

#include <QDir>

const char *const ProjectDocument::EntryName = "project.xml";

namespace {

// Has no controller prefix, because the watch list belongs to the project: every controller's
// element names this same entry.
const QString WatchEntry = QStringLiteral("watch.xml");

// The entry names a controller's parts are stored under.
struct TEntries {
    QString Tasks, Library, App, GlobalDB, Hardware, HMIScreens, HMI, Recipes, AccessPath, Watch, Graphs, OPC;

    // The values must stay in the order the fields are declared, because the struct is filled by
    // position. For a controller named PLC1 the tasks go to PLC1.tasks.xml and the graphs to
    // PLC1.graphs.xml.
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

// Writes the controller element and, on the way, the part entries. A reference is written even
// when its part is skipped as unchanged, because the entry from an earlier save is still the one
// to read.
void WriteController(TProject &project, TController &c, TXmlWriter &writer, TArchive &archive)
{
    const TSaveState &context = project.SaveState();
    writer.Start(u"controller");
    writer.Text(u"name", c.Name());
    writer.Text(u"guid", c.Guid);
    writer.Integer(u"crc", qint64(c.ProjectCRC()));
    writer.Start(u"comm_interface");
    c.CommInterface()->GetAsXmlStream(writer);
    writer.End();
    // A rename since the last save moves the stored entries before any part is written. Unchanged
    // parts are not written again, so without this step their references would name entries that
    // exist only under the old name.
    if (!c.SerializedFileName.isEmpty() && c.SerializedFileName != c.Name()) {
        archive.RenameController(c.SerializedFileName, c.Name());
        c.EntriesRenamed();
    }
    c.SerializedFileName = c.Name();

    const QString folder = project.Folder;
    const QString name = c.Name();
    const TEntries entries = TEntries::Of(name);
    writer.Text(u"family", c.FamilyName());
    writer.Text(u"task_reference", entries.Tasks);
    if (context.Needed(c.Tasks()->Modified()))
        c.Tasks()->GetAsXmlStream(entries.Tasks, archive);
    writer.Text(u"library_reference", entries.Library);
    writer.Text(u"app_reference", entries.App);
    c.App()->GetAsXmlStream(folder, entries.App, archive, name, context);
    writer.Text(u"global_db_reference", entries.GlobalDB);
    // The block's documents take the reference without its extension.
    c.GlobalDB()->GetAsXmlStream(folder, archive, name + QStringLiteral(".global_db"), context);
    writer.Text(u"hardware_reference", entries.Hardware);
    QByteArray hardware;
    if (c.Devices()->GetAsXmlStream(hardware, context.SaveEverything()))
        archive.SaveXml(hardware, entries.Hardware);
    writer.Text(u"hmi_screens_reference", entries.HMIScreens);
    if (context.Needed(c.HMI()->HMIScreens().Modified()))
        archive.SaveXml(c.HMI()->HMIScreens().GetAsXmlStream(), entries.HMIScreens);
    writer.Text(u"hmi_reference", entries.HMI);
    if (context.Needed(c.HMI()->Modified()))
        archive.SaveXml(c.HMI()->GetAsXmlStream(), entries.HMI);
    writer.Text(u"recipes", entries.Recipes);
    if (context.Needed(c.Recipes()->Modified()))
        c.Recipes()->GetAsXmlStream(entries.Recipes, archive);
    writer.Text(u"access_path", entries.AccessPath);
    if (context.Needed(c.AccessPath()->Modified()))
        archive.SaveXml(c.AccessPath()->GetAsXmlStream(), entries.AccessPath);
    writer.Text(u"watch_reference", entries.Watch);
    if (context.Needed(project.WatchList().Modified()))
        archive.SaveXml(project.WatchList().GetAsXmlStream(), entries.Watch);
    writer.Text(u"graphs_reference", entries.Graphs);
    if (context.Needed(c.Graphs()->Modified()))
        archive.SaveXml(c.Graphs()->GetAsXmlStream(), entries.Graphs);
    writer.Text(u"opc_reference", entries.OPC);
    if (context.Needed(c.OPC()->Modified()))
        archive.SaveXml(c.OPC()->GetAsXmlStream(), entries.OPC);
    writer.End();
}

constexpr QLatin1StringView ProjectFields[] = {QLatin1StringView("ide_version")};

constexpr QLatin1StringView ControllerFields[] = {
    QLatin1StringView("name"),
    QLatin1StringView("guid"),
    QLatin1StringView("crc"),
    QLatin1StringView("family"),
    QLatin1StringView("app_reference"),
    QLatin1StringView("hardware_reference"),
    QLatin1StringView("task_reference"),
    QLatin1StringView("hmi_reference"),
    QLatin1StringView("hmi_screens_reference"),
    QLatin1StringView("recipes"),
    QLatin1StringView("access_path"),
    QLatin1StringView("watch_reference"),
    QLatin1StringView("graphs_reference"),
    QLatin1StringView("opc_reference"),
};

void ReadControllerRecord(TXmlStreamParser &parser, ProjectDocument::TControllerRecord &record)
{
    // The callback looks for comm_interface, which has children of its own and so goes into a
    // second record. Only the first one counts; a later one is ignored.
    record.Fields.Read(parser, ControllerFields, [&](QStringView name) {
        if (record.HasCommInterface || name != QLatin1StringView("comm_interface"))
            return;
        record.HasCommInterface = true;
        record.CommInterface.Read(parser, CommInterfaceFields());
    });
}

// The child's text; `byDefault` when the child is missing.
QString Child(const TXmlRecord &record, const char *name, const QString &byDefault = QString())
{
    // The default applies to a missing child only. A child that is present but empty gives an
    // empty string, which ReadIfPresent then takes as nothing to read.
    const QLatin1StringView field(name);
    return record.Has(field) ? record.Text(field).toString() : byDefault;
}

void ReadControllerInterface(TController &c, const ProjectDocument::TControllerRecord &record)
{
    if (!record.HasCommInterface)
        return;
    const TXmlRecord &comm = record.CommInterface;
    bool ok = false;
    const int type = comm.Text(QLatin1StringView("type")).trimmed().toInt(&ok);
    if (!ok || (type != citSerial && type != citTcp)) {
        // No kind of interface: the port settings mean nothing, the
        // interface stays as created but for the protocol's settings.
        TProtocolSettings &protocol = c.CommInterface()->Protocol();
        XmlValues::ReadInteger(comm, QLatin1StringView("netId"), protocol.NetId, XmlValues::KeepValue);
        XmlValues::ReadInteger(comm, QLatin1StringView("blockSize"), protocol.MaxBlockLength, XmlValues::KeepValue);
        return;
    }
    // The kind is changed before the settings are read, so that they go to an interface of the
    // saved type. The interface is fetched anew below, because SetCommInterface may have put
    // another in its place.
    if (c.CommInterface()->GetType() != type)
        c.SetCommInterface(type);
    c.CommInterface()->SetFromXmlStream(comm);
}

// An optional document: read only when the archive holds it.
template <typename TRead> void ReadIfPresent(TArchive &archive, const QString &entry, TRead read)
{
    if (!entry.isEmpty() && archive.FileExists(entry))
        read(archive.LoadXml(entry));
}

void ReadParts(TProject &project, TController &c, const TXmlRecord &element, TArchive &archive)
{
    const QString name = c.Name();
    const QString folder = project.Folder;
    const TEntries defaults = TEntries::Of(name);
    // Held until the function returns, so what was read ahead of the global areas is available
    // while the POUs and later parts are read.
    const std::unique_ptr<TMemoryAreasAhead> areas = TGlobalDataBlock::ReadAhead(archive, name);
    c.App()->SetFromXmlStream(folder, Child(element, "app_reference"), archive, name, project.SaveState());
    // Runs as a second pass once all POUs are read, so a block may refer to a POU that stands
    // later in the list.
    for (int i = 0; i < c.App()->GetPOUCount(); ++i)
        c.App()->GetItem(i)->ValidateBlocksReferences();
    c.GlobalDB()->SetFromXmlStream(folder, archive, name);

    // Built from the global data block's two I/O areas, so it must come after the block is read.
    // The context only points to it, and both live on the stack, so the devices must not keep them
    // beyond the call.
    TSavedIOAreaAdapter saved(c.GlobalDB()->IOTempArea, c.GlobalDB()->IOArea, name);
    THardwareReadContext context;
    context.ControllerName = name;
    context.BuildVersion = project.BuildVersion;
    context.Profiles = GlobalHardware() ? &GlobalHardware()->DevicesProfiles : nullptr;
    context.SavedArea = &saved;
    // The hardware is not optional: unlike the parts read with ReadIfPresent, it is loaded without
    // asking whether the archive holds the entry.
    c.Devices()->SetFromXmlStream(archive.LoadXml(Child(element, "hardware_reference")), context);

    c.Tasks()->SetFromXmlStream(Child(element, "task_reference"), archive, name);
    ReadIfPresent(archive, Child(element, "hmi_reference"),
                  [&](const QByteArray &xml) { c.HMI()->SetFromXmlStream(xml, name); });
    ReadIfPresent(archive, Child(element, "hmi_screens_reference"),
                  [&](const QByteArray &xml) { c.HMI()->HMIScreens().SetFromXmlStream(xml, name); });
    // An element without this child falls back on the usual entry name, PLC1.recipes.xml for a
    // controller PLC1. The parts given no default, such as the HMI, are skipped when their child
    // is missing.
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

void ProjectDocument::GetAsXmlStream(TProject &project, TArchive &archive)
{
    TXmlWriter document(false);
    document.Start(u"project");
    const QString version = GetProgramVersionText();
    document.Text(u"ide_version", version);
    project.SetIdeVersion(version);
    document.Text(u"name", project.Name);
    document.Start(u"controllers");
    for (int i = 0; i < project.Controllers().Count(); ++i)
        WriteController(project, *project.Controllers()[i], document, archive);
    document.End();
    if (!QDir().mkpath(project.Folder))
        throw K7Exception(Format(_("Impossible to create directory %s"), {QDir::toNativeSeparators(project.Folder)}));
    // Parts carry their own modified marks and are stored by now, so an unmodified project can
    // stop here and keep its present project document.
    if (!project.Modified)
        return;
    archive.SaveXml(document.Finish(), QLatin1String(EntryName));
    // Cleared after SaveXml, so a save that throws leaves the project marked as modified.
    project.Modified = false;
}

void ProjectDocument::Read(const QByteArray &xml, TProjectRecord &record)
{
    TXmlStreamParser parser(xml);
    record.IsProject = parser.ReadRoot() && parser.IsNamed(QLatin1StringView("project"));
    if (record.IsProject)
        ReadFieldsAndList(parser, record.Fields, ProjectFields, QLatin1StringView("controllers"), [&] {
            // The reference from emplace_back is used up before the next controller is added,
            // which matters because a growing vector moves its elements.
            if (parser.IsNamed(QLatin1StringView("controller")))
                ReadControllerRecord(parser, record.Controllers.emplace_back());
        });
    // Finish is asked for every root, so malformed text throws even when the root is not a
    // project. A well-formed document of another kind ends quietly with IsProject false.
    QString error;
    if (!parser.Finish(&error))
        throw K7Exception(error);
}

TController *ProjectDocument::AddController(TProject &project, const TControllerRecord &record, TArchive &archive)
{
    const TXmlRecord &element = record.Fields;
    const bool hasFamily = element.Has(QLatin1StringView("family"));
    const QString familyName = Child(element, "family");
    const TControllerFamily *family =
        GlobalHardware() && hasFamily ? GlobalHardware()->Families.Find(familyName) : nullptr;
    const QString name = Child(element, "name");
    // Left out of the project, but kept in the file: see UnreadParts.
    if (!family) {
        if (hasFamily)
            ShowMessageLine(Format(_("Controller family %s was not foud."), {familyName}));
        project.UnreadParts << (name.isEmpty() ? QLatin1String(EntryName) : name);
        return nullptr;
    }
    // The name prefixes its entries and names files in the project's folder.
    if (!IsPlainFileName(name) || project.FindController(name)) {
        // Two controllers of one name would share entries, and saving one would overwrite the
        // other's parts.
        ShowMessageLine(Format(_("Controller %s was left out: its name cannot name its entries and files."), {name}));
        project.UnreadParts << (name.isEmpty() ? QLatin1String(EntryName) : name);
        return nullptr;
    }
    TController *c = project.AddController(family);
    project.Controllers().RefreshLibrariesFromGlobal(Libraries());
    c->SetName(name);
    // The record's name is the one its entries are stored under, so the next save renames them
    // only if the controller is renamed in between.
    c->SerializedFileName = name;
    const QString guid = Child(element, "guid");
    // Without a stored guid the controller keeps the one it has, and the next save is made to
    // write every part.
    if (!guid.isEmpty())
        c->Guid = guid;
    else
        project.SaveState().SetSaveEverything(true);
    ReadControllerInterface(*c, record);
    // Parts found damaged are read as far as they go, and stay in the file.
    const TDamagedEntries damaged;
    try {
        ReadParts(project, *c, element, archive);
    } catch (const TArchiveMethodUnsupported &) {
        // Handlers are tried in order, so this one comes first: the caller gets the exception with
        // its own type and not as the damaged-project message built below.
        throw;
    } catch (const K7Exception &error) {
        throw K7Exception(CorruptedProjectMessage(error.Message()));
    } catch (const std::exception &error) {
        throw K7Exception(CorruptedProjectMessage(QString::fromLocal8Bit(error.what())));
    }
    // Named once, also where its reader passed over it quietly.
    for (const QString &entry : c->App()->UnreadEntries() + damaged.Entries())
        if (!project.UnreadParts.contains(entry)) {
            // The check covers entries already listed by an earlier controller, such as the shared
            // watch list, so each is reported once.
            project.UnreadParts << entry;
            ShowMessageLine(
                Format(_("The project file's entry %s could not be read: the file keeps it as it is."), {entry}));
        }
    c->Devices()->ChangeVariables();
    if (IProjectTree *tree = ProjectTree())
        tree->RefreshControllerNode(c);
    // Empty, non-numeric or out-of-range text gives 0, since toUInt answers 0 on failure; the
    // largest value read is 4294967295.
    c->SetProjectCRC(Child(element, "crc").trimmed().toUInt());
    return c;
}
