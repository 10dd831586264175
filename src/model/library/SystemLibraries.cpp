/*
 * Holds the process's one set of loaded function groups, blocks and libraries and fills it from
 * the library folders on disk. LoadSystemLibraries starts afresh with the shared libraries, then
 * the family's own; AddSystemLibraries brings in a further family. LoadLibrary notes by pointer
 * which types and blocks a library made, and FreeSystemLibraries can use those notes to drop a
 * project's data types and keep the rest. The accessors give null before the first load and after
 * a full free.
 */
#include "model/library/SystemLibraries.h"

#include "model/archive/SaveState.h"
#include "model/iec/IECDataTypes.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/FunctionGroups.h"
#include "model/library/KeptLibraries.h"
#include "model/library/LibFormat.h"
#include "model/library/Libraries.h"
#include "model/library/LibraryReader.h"
#include "model/xml/XmlStreamParser.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <memory>
#include <set>

namespace {

const QString BaseLibrary = QStringLiteral("IEC61131");

struct TLoaded {
    std::unique_ptr<TFunctionGroups> Groups;
    std::unique_ptr<TAvailableBlocks> Blocks;
    std::unique_ptr<TLibraries> Libraries;
    // KeepSystemLibraries: the data types the libraries made, and the sizes
    // of the collections right after the last library was loaded.
    bool Keep = false;
    // These pointers are compared, not followed. FreeEverything empties both sets along with the
    // objects they point to.
    std::set<const TIECDataType *> LibraryTypes;
    std::set<const TAvailableBlock *> LibraryBlocks;
    int GroupCount = 0;
    int LibraryCount = 0;
};

TLoaded &Loaded()
{
    static TLoaded loaded;
    return loaded;
}

bool IsFolder(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

void LoadLibrary(const QString &name, const QString &path, const QString &family, bool shared)
{
    TLibrary *library = Libraries()->Add(name, path, family);
    library->Owner = loSystem;
    library->IsMandatory = true;
    library->Shared = shared;
    // New types are told by position: with 20 before and 35 after, items 20 to 34 are this
    // library's. Blocks are told by pointer, so a new one is found wherever it stands in the
    // collection.
    const int typesBefore = IECDataTypes().Count();
    std::set<const TAvailableBlock *> blocksBefore;
    for (int i = 0; i < AvailableBlocks()->Count(); ++i)
        blocksBefore.insert(AvailableBlocks()->Items(i));
    TLibraryReader(IECDataTypes(), *FunctionGroups(), *AvailableBlocks()).Load(*library);
    TLoaded &loaded = Loaded();
    for (int i = typesBefore; i < IECDataTypes().Count(); ++i)
        loaded.LibraryTypes.insert(IECDataTypes().GetItem(i));
    for (int i = 0; i < AvailableBlocks()->Count(); ++i)
        if (!blocksBefore.count(AvailableBlocks()->Items(i)))
            loaded.LibraryBlocks.insert(AvailableBlocks()->Items(i));
    loaded.GroupCount = FunctionGroups()->Count();
    loaded.LibraryCount = Libraries()->Count();
}

void FreeEverything()
{
    TLoaded &loaded = Loaded();
    loaded.LibraryTypes.clear();
    loaded.LibraryBlocks.clear();
    IECDataTypes().Clear();
    loaded.Groups.reset();
    loaded.Blocks.reset();
    loaded.Libraries.reset();
}

// Only the projects' data types were added since the libraries were loaded:
// those are dropped and true returned.
bool DropProjectAdditions()
{
    TLoaded &loaded = Loaded();
    // The null test comes before the collections are used. All the comparisons finish before the
    // first deletion, so a false result leaves the collections as they were.
    if (!loaded.Keep || !loaded.Libraries || loaded.Groups->Count() != loaded.GroupCount ||
        loaded.Libraries->Count() != loaded.LibraryCount || loaded.Blocks->Count() != int(loaded.LibraryBlocks.size()))
        return false;
    // Equal counts do not prove equal blocks: one could have been replaced by another.
    for (int i = 0; i < loaded.Blocks->Count(); ++i)
        if (!loaded.LibraryBlocks.count(loaded.Blocks->Items(i)))
            return false;
    // Runs backwards because a deletion shifts the items behind it: after deleting item 8 the next
    // one looked at is 7, whose place has not changed.
    for (int i = IECDataTypes().Count() - 1; i >= 0; --i)
        if (!loaded.LibraryTypes.count(IECDataTypes().GetItem(i)))
            IECDataTypes().Delete(i);
    return true;
}

// The libraries a folder gives, by name and path: the base library first,
// then every other folder whose spec marks it mandatory, in name order.
void ForEachLibraryOf(const QString &folder, const std::function<void(const QString &, const QString &)> &library)
{
    if (!IsFolder(folder))
        return;
    const QString base = TLibFormat::FindEntry(folder, BaseLibrary);
    // The base library is given whether or not its spec marks it mandatory.
    if (IsFolder(base))
        library(BaseLibrary, base);
    // The base folder is passed over whatever the case of its name, so that it is not given twice.
    for (const QString &name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (name.compare(BaseLibrary, Qt::CaseInsensitive) != 0 &&
            IsMandatoryLibraryFolder(folder + QLatin1Char('/') + name))
            library(name, folder + QLatin1Char('/') + name);
}

void LoadLibrariesOf(const QString &folder, const QString &family, bool shared)
{
    ForEachLibraryOf(folder,
                     [&](const QString &name, const QString &path) { LoadLibrary(name, path, family, shared); });
}

QString SharedLibrariesFolder(const QString &libraryFolder)
{
    return TLibFormat::FindEntry(libraryFolder, QStringLiteral("commons"));
}

// What a library folder's spec says of it.
struct TLibrarySpec {
    bool Mandatory = false;
};

TLibrarySpec ReadLibrarySpec(TXmlStreamParser &parser)
{
    TLibrarySpec spec;
    if (!parser.IsNamed(QLatin1StringView("specification")))
        return spec;
    const int depth = parser.Depth();
    // The presence of the element is what counts; its text is not read. The loop ends at the first
    // one found.
    while (!spec.Mandatory && parser.NextChild(depth))
        spec.Mandatory = parser.IsNamed(QLatin1StringView("mandatory"));
    return spec;
}

void LoadFamilyFolder(const QString &family, const QString &libraryFolder)
{
    const QString families = TLibFormat::FindEntry(libraryFolder, QStringLiteral("families"));
    LoadLibrariesOf(TLibFormat::FindEntry(families, family), family, false);
}

} // namespace

TFunctionGroups *FunctionGroups()
{
    return Loaded().Groups.get();
}

TAvailableBlocks *AvailableBlocks()
{
    return Loaded().Blocks.get();
}

TLibraries *Libraries()
{
    return Loaded().Libraries.get();
}

QString SystemLibraryFolder()
{
    return ProgramFolder() + QStringLiteral("/lib/system");
}

bool IsMandatoryLibraryFolder(const QString &folder)
{
    // A folder without a spec document gives null and counts as not mandatory, while a spec that
    // does not parse raises.
    const auto spec = TLibraryReader::ReadDocument(folder + QStringLiteral("/spec"), ReadLibrarySpec);
    return spec && spec->Mandatory;
}

void KeepSystemLibraries(bool keep)
{
    // Takes effect at the next FreeSystemLibraries. LoadSystemLibraries frees everything whatever
    // this says.
    Loaded().Keep = keep;
}

void FreeSystemLibraries()
{
    if (DropProjectAdditions())
        return;
    FreeEverything();
}

void LoadSystemLibraries(const QString &family, const QString &libraryFolder)
{
    FreeEverything();
    TLoaded &loaded = Loaded();
    // The scan reaches the collections through the accessors, so the new ones must be in place
    // before it runs.
    loaded.Groups = std::make_unique<TFunctionGroups>();
    loaded.Blocks = std::make_unique<TAvailableBlocks>();
    loaded.Libraries = std::make_unique<TLibraries>();
    ScanSystemLibraries(family, libraryFolder);
    SetFamilyChanged(false);
}

void ScanSystemLibraries(const QString &family, const QString &libraryFolder)
{
    // Empties the list of libraries alone; groups, blocks and data types are not cleared here.
    Libraries()->Clear();
    LoadLibrariesOf(SharedLibrariesFolder(libraryFolder), family, true);
    LoadFamilyFolder(family, libraryFolder);
}

void AddSystemLibraries(const QString &family, const QString &libraryFolder)
{
    if (!Libraries()) {
        LoadSystemLibraries(family, libraryFolder);
        return;
    }
    // A family counts as loaded once it has a library that is not shared. Shared ones are added
    // with the family of the load that brought them, so they say nothing about another family's
    // folder.
    for (int i = 0; i < Libraries()->Count(); ++i)
        if (Libraries()->Items(i)->FamilyName == family && !Libraries()->Items(i)->Shared)
            return;
    LoadFamilyFolder(family, libraryFolder);
}

void ReadSharedLibrariesAhead(const QString &libraryFolder)
{
    // The folder name is captured by value because the function runs on another thread and may
    // outlast this call. It walks the folder as LoadLibrariesOf does, so it asks for the same
    // specs and libraries, and it does not touch the loaded collections.
    TLibraryReader::StartReadAhead([libraryFolder] {
        ForEachLibraryOf(SharedLibrariesFolder(libraryFolder),
                         [](const QString &, const QString &path) { TLibraryReader::ReadDocuments(path); });
    });
}
