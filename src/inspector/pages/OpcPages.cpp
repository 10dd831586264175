/*
 * Builds and saves the property pages of the OPC export, its groups and its items. Each build
 * gives its rows the keys that the matching save tests. The export can reach its own controller,
 * while group and item edits go through the current controller to find the export to mark. Marking
 * the export also marks the project unsaved.
 */
#include "inspector/pages/OpcPages.h"

#include "inspector/grid/PropertyEdit.h"
#include "inspector/grid/ValueLists.h"
#include "model/opc/OPC.h"
#include "model/services/CurrentController.h"
#include "model/services/EnumTexts.h"
#include "model/services/ProjectTree.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

namespace {

// The export is saved when modified; the project then needs saving.
void MarkModified(TOPC &opc)
{
    opc.SetModified(true);
    if (TController *controller = opc.Controller())
        controller->SetProjectUnsaved();
}

// Groups and items know no export: they belong to the current controller's.
void CurrentExportChanged(const void *node, const QString &caption)
{
    // Without a current controller neither the mark nor the tree caption is updated, though the
    // caller has already changed the group or item.
    TController *controller = CurrentController();
    if (!controller)
        return;
    MarkModified(*controller->OPC());
    if (IProjectTree *tree = ProjectTree())
        tree->RenameNode(node, caption);
}

} // namespace

void BuildOPCProperties(TOPC &opc, TPropertyPage &page)
{
    TPropertyCategory &general = page.Add(_("General"));
    general.Add(TPropertyItemKind::List, _("Export To File"), BoolToText(opc.ExportToFile()), QStringLiteral("exFile"))
        .SetLines(FillBoolean());
    general
        .Add(TPropertyItemKind::List, _("Export To Device"), BoolToText(opc.ExportToDevice()),
             QStringLiteral("exDevice"))
        .SetLines(FillBoolean());
}

void SaveOPCProperties(TOPC &opc, TPropertyEdit &edit)
{
    if (edit.Is("exFile"))
        opc.SetExportToFile(ItemTextIsTrue(edit.Text()));
    else if (edit.Is("exDevice"))
        opc.SetExportToDevice(ItemTextIsTrue(edit.Text()));
    MarkModified(opc);
}

void BuildOPCGroupProperties(TOPCGroup &group, TPropertyPage &page)
{
    TPropertyCategory &general = page.Add(_("General"));
    general.Add(TPropertyItemKind::Text, _("Name"), group.Name(), QStringLiteral("name"));
    general.Add(TPropertyItemKind::Text, _("Refresh Rate(ms)"), QString::number(group.RefreshRate()),
                QStringLiteral("rate"));
}

void SaveOPCGroupProperties(TOPCGroup &group, TPropertyEdit &edit)
{
    if (edit.Is("name")) {
        group.SetName(edit.Text());
        // The name is read back from the group, so the tree shows what was stored and not what was
        // typed.
        CurrentExportChanged(&group, group.Name());
    } else if (edit.Is("rate")) {
        // Text that is no number becomes -1 and fails the same test as a rate that is too low: 9
        // and abc are refused, 10 is stored.
        const int rate = TextToIntDef(edit.Text(), -1);
        if (rate < 10) {
            edit.Refuse(_("Values below 10 ms are not allowed."));
            return;
        }
        // The rate is not part of the tree caption, so the export is marked directly and no node
        // is renamed.
        group.SetRefreshRate(rate);
        if (TController *controller = CurrentController())
            MarkModified(*controller->OPC());
    }
}

void BuildOPCItemProperties(TOPCItem &item, TPropertyPage &page)
{
    page.Add(_("General")).Add(TPropertyItemKind::Text, _("Variable"), item.Variable(), QStringLiteral("variable"));
}

void SaveOPCItemProperties(TOPCItem &item, TPropertyEdit &edit)
{
    if (!edit.Is("variable"))
        return;
    item.SetVariable(edit.Text());
    CurrentExportChanged(&item, item.Variable());
}
