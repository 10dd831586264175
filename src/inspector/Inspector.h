#pragma once

#include "inspector/Inspected.h"
#include "inspector/grid/PropertyPage.h"
#include "model/services/InspectorHooks.h"

#include <QObject>

// The property inspector without its window: the inspected object, the
// page built for it, the way an edit travels to the page's save and is
// kept or refused, and the rebuild after a change. The window shows the
// page and reports edits; the model reaches it through IInspector.
class TInspector : public QObject, public IInspector {
    Q_OBJECT

public:
    explicit TInspector(QObject *parent = nullptr);
    ~TInspector() override;

    const TInspected &Component() const { return FComponent; }
    const TPropertyPage &Page() const { return FPage; }

    // Shows the page of the object (none empties the inspector).
    void SetCurrentProperty(const TInspected &object);
    void BuildNoProperties() { SetCurrentProperty(TInspected()); }

    // Commits a new text of an item of the page: the page's save stores it
    // and the item shows the text as the save left it; false when refused,
    // the item keeping its previous text. An item without key is kept as
    // typed and saves nothing.
    bool Edit(TPropertyItem &item, const QString &text);
    // A value on its way, not committed (a slider being dragged): the page
    // may follow it at once; nothing is stored.
    void Change(const TPropertyItem &item, const QString &text);
    // A button item was pressed: the page runs it; the item may show a new
    // value after. A K7Exception is shown in a message box.
    void Execute(TPropertyItem &item);
    // Another suffix picked for an item: its current text is committed
    // again, read after the new suffix; a refusal puts the old one back.
    bool SuffixEdit(TPropertyItem &item, const QString &suffix);

    // Rebuilds the page now, as the posted refresh does: nothing without an
    // inspected object; a failure leaves the page empty and is logged.
    void WMRefreshProperties();
    // Builds the page again, whatever its kind, after a language switch:
    // its captions and listed values are the new language's.
    void Retranslate() { Build(); }

    // IInspector.
    void ClearProperties() override;
    // Also forgets the object, so that a pending refresh does nothing.
    void ClearIfComponentIsThis(const void *component) override;
    void RefreshProperties() override;
    void RefreshPouDisplay() override;

signals:
    // The page was built again or emptied: an item being edited is gone.
    void PageChanged();
    // One item changed its value outside an edit.
    void ItemChanged(const TPropertyItem *item);

private:
    void Build();

    TInspected FComponent;
    TPropertyPage FPage;
};
