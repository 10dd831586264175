#pragma once

#include "inspector/Inspected.h"

#include <functional>

class TPropertyEdit;
class TPropertyPage;

// What the inspector does for one kind of object: build its page, save an
// edit of one of its items (none for read-only pages), and whether a
// requested refresh rebuilds the page.
struct TInspectorPage {
    std::function<void(const TInspected &object, TPropertyPage &page)> Build;
    std::function<void(const TInspected &object, TPropertyEdit &edit)> Save;
    bool RebuiltByRefresh = true;
};

// The page of a kind, or nullptr when the inspector has none for it yet.
const TInspectorPage *InspectorPageOf(TInspectedKind kind);
