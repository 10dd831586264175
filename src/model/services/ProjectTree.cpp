/*
 * Holds the one project tree pointer, without owning the tree.
 */
#include "model/services/ProjectTree.h"

namespace {
IProjectTree *gTree = nullptr;
}

IProjectTree *ProjectTree()
{
    return gTree;
}

void SetProjectTree(IProjectTree *tree)
{
    gTree = tree;
}
