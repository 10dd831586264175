/*
 * Keeps the inspected object and its page, and routes edits, slider moves and button presses to
 * the functions registered for the object's kind. Each route looks the page up again by
 * FComponent.Kind, so the object and the page shown must change together, which SetCurrentProperty
 * does through Build. PageChanged tells the window that earlier items are gone, ItemChanged that
 * one item has a new value.
 */
#include "inspector/Inspector.h"

#include "inspector/InspectorPages.h"
#include "inspector/grid/PropertyEdit.h"
#include "ladder/pou/POULadder.h"
#include "model/log/LogManager.h"
#include "platform/Dialogs.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QMetaObject>

TInspector::TInspector(QObject *parent) : QObject(parent)
{
}

TInspector::~TInspector()
{
    // Unregisters only itself, so another inspector installed meanwhile stays in place.
    if (Inspector() == this)
        SetInspector(nullptr);
}

void TInspector::SetCurrentProperty(const TInspected &object)
{
    FComponent = object;
    Build();
}

void TInspector::Build()
{
    FPage.Clear();
    const TInspectorPage *page = FComponent.IsNone() ? nullptr : InspectorPageOf(FComponent.Kind);
    if (page && page->Build) {
        try {
            page->Build(FComponent, FPage);
        } catch (const K7Exception &e) {
            // A build that fails halfway may have added items already; they are removed so that no
            // partial page is shown.
            FPage.Clear();
            ShowMessageLine(_("Properties: ") + e.Message());
        } catch (const std::exception &e) {
            FPage.Clear();
            ShowMessageLine(_("Properties: ") + QString::fromUtf8(e.what()));
        }
    }
    emit PageChanged();
}

bool TInspector::Edit(TPropertyItem &item, const QString &text)
{
    const TInspectorPage *page = FComponent.IsNone() ? nullptr : InspectorPageOf(FComponent.Kind);
    TPropertyEdit edit(item, text);
    // The save may alter the text or refuse it through the edit object; the item itself is
    // untouched until the outcome is known.
    if (page && page->Save && !item.Key().isEmpty()) {
        try {
            page->Save(FComponent, edit);
        } catch (const K7Exception &e) {
            edit.Refuse(e.Message());
        }
    }
    if (edit.Accepted())
        item.SetValue(edit.Text());
    return edit.Accepted();
}

void TInspector::Change(const TPropertyItem &item, const QString &text)
{
    const TInspectorPage *page = FComponent.IsNone() ? nullptr : InspectorPageOf(FComponent.Kind);
    if (page && page->Change)
        page->Change(FComponent, item, text);
}

void TInspector::Execute(TPropertyItem &item)
{
    const TInspectorPage *page = FComponent.IsNone() ? nullptr : InspectorPageOf(FComponent.Kind);
    if (!page || !page->Execute)
        return;
    try {
        page->Execute(FComponent, item);
    } catch (const K7Exception &e) {
        Dialogs().ShowMessage(e.Message());
        return;
    }
    emit ItemChanged(&item);
}

bool TInspector::SuffixEdit(TPropertyItem &item, const QString &suffix)
{
    const QString before = item.Suffix();
    // The suffix must be set before Edit, because the save reads the value together with it.
    item.SetSuffix(suffix);
    if (Edit(item, item.Value()))
        return true;
    item.SetSuffix(before);
    return false;
}

void TInspector::WMRefreshProperties()
{
    if (FComponent.IsNone())
        return;
    const TInspectorPage *page = InspectorPageOf(FComponent.Kind);
    if (page && page->RebuiltByRefresh)
        Build();
}

void TInspector::ClearProperties()
{
    FPage.Clear();
    emit PageChanged();
}

void TInspector::ClearIfComponentIsThis(const void *component)
{
    // The owner counts too: when a device goes, the page of its port must go with it.
    if (FComponent.IsNone() || (FComponent.Object != component && FComponent.Owner != component))
        return;
    FComponent = TInspected();
    ClearProperties();
}

void TInspector::RefreshProperties()
{
    // Queued, so that a save asking for a refresh does not have the page cleared while Edit still
    // uses the item.
    QMetaObject::invokeMethod(this, &TInspector::WMRefreshProperties, Qt::QueuedConnection);
}

void TInspector::RefreshPouDisplay()
{
    if (FPage.IsEmpty() || FComponent.Kind != TInspectedKind::Pou)
        return;
    // Only ladder POUs have rungs to count; for others the cast gives null and nothing is updated.
    auto *ladder = dynamic_cast<TPOULadder *>(&FComponent.As<TPOU>());
    TPropertyItem *lines = FPage.Find(QStringLiteral("linesQty"), 0);
    if (!ladder || !lines)
        return;
    lines->SetValue(QString::number(ladder->Rungs.Count()));
    emit ItemChanged(lines);
}
