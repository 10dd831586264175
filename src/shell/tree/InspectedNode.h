#pragma once

#include "inspector/Inspected.h"

#include <optional>

class TProjectTreeModel;
class TTreeNode;

// What the inspector shows when the node is selected: an object's page,
// the empty page (TInspected with no object), or nothing new (nullopt:
// the inspector keeps what it shows).
std::optional<TInspected> InspectedOfNode(const TProjectTreeModel &model, const TTreeNode *node);
