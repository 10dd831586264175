#pragma once

#include "inspector/Inspected.h"

#include <functional>

class TPropertyEdit;
class TPropertyPage;

class TPropertyItem;
class QString;

// What the inspector does for one kind of object: build its page, save an
// edit of one of its items (none for read-only pages), follow a value while
// it changes (before any commit), run a button item, and whether a
// requested refresh rebuilds the page.
struct TInspectorPage {
    std::function<void(const TInspected &object, TPropertyPage &page)> Build;
    std::function<void(const TInspected &object, TPropertyEdit &edit)> Save;
    std::function<void(const TInspected &object, const TPropertyItem &item, const QString &text)> Change;
    std::function<void(const TInspected &object, TPropertyItem &item)> Execute;
    bool RebuiltByRefresh = true;
};

// The page of a kind, or nullptr when the inspector has none for it yet.
const TInspectorPage *InspectorPageOf(TInspectedKind kind);
