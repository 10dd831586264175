/*
 * Builds the tree of the library window from the run's global lists of data types and blocks. Both
 * roots are filled the same way: one pass over the types and one pass over the blocks for each
 * kind, keeping the entries whose scope and location match. Names are copied into the nodes, so a
 * finished tree is a snapshot and must be built again after the lists change.
 */
#include "shell/catalog/LibraryTree.h"

#include "model/iec/IECDataTypes.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/Library.h"
#include "model/library/SystemLibraries.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

namespace {

// Whether an entry of that scope and location belongs to the folder: a
// library's entries by its name, the application's all of its scope.
bool Belongs(TScope scope, const QString &location, TScope wanted, const QString &library)
{
    // An application entry matches whatever its location is, which is why the application root can
    // pass an empty library name. A library entry needs both the scope and the exact name.
    return scope == wanted && (wanted == scApplication || location == library);
}

TLibraryNode Blocks(const QString &caption, int icon, int itemIcon, TBlockKind kind, TScope scope,
                    const QString &library)
{
    TLibraryNode folder{caption, icon, {}};
    // Without a block list the folder is still returned, only empty, so a parent keeps its three
    // folders.
    if (const TAvailableBlocks *blocks = AvailableBlocks())
        for (int i = 0; i < blocks->Count(); ++i) {
            const TAvailableBlock *block = blocks->Items(i);
            if (block->Kind == kind && Belongs(block->Scope, block->LocationName, scope, library))
                folder.Children.push_back({block->Name, itemIcon, {}});
        }
    return folder;
}

void Fill(TLibraryNode &node, TScope scope, const QString &library)
{
    TLibraryNode types{_("Data types"), liDataTypes, {}};
    const TIECDataTypes &all = IECDataTypes();
    for (int i = 0; i < all.Count(); ++i) {
        const TIECDataType *type = all.GetItem(i);
        if (Belongs(type->Scope, type->LocationName, scope, library))
            types.Children.push_back({type->Name, liDataType, {}});
    }
    node.Children.push_back(std::move(types));
    node.Children.push_back(Blocks(_("Functions"), liFunctions, liFunction, bkFunction, scope, library));
    node.Children.push_back(
        Blocks(_("Function Blocks"), liFunctionBlocks, liFunctionBlock, bkFunctionBlock, scope, library));
}

} // namespace

TLibraryNode BuildApplicationNode()
{
    TLibraryNode application{_("Application"), liApplication, {}};
    Fill(application, scApplication, QString());
    return application;
}

std::vector<TLibraryNode> BuildLibraryTree(const TController *controller)
{
    // No controller means no roots at all, not even "Application", although that one is built
    // without a controller.
    if (!controller)
        return {};
    TLibraryNode system{_("System"), liSystem, {}};
    for (int i = 0; i < controller->LibraryCount(); ++i) {
        const TLibrary *library = controller->GetLibrary(i);
        // Libraries of another owner get no node, and their entries show up nowhere in the tree.
        if (library->Owner != loSystem)
            continue;
        TLibraryNode node{library->Name, liLibrary, {}};
        Fill(node, scLibrary, library->Name);
        system.Children.push_back(std::move(node));
    }
    return {std::move(system), BuildApplicationNode()};
}
