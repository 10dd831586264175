/*
 * Shows the SDO choices as a two-level tree and copies the chosen one out on OK. FItems holds
 * pointers into FChoices, which has to stay unchanged after the constructor.
 */
#include "inspector/ui/FrmSelSDOMapping.h"

#include "platform/Dialogs.h"
#include "platform/Translate.h"

#include <QTreeWidget>

TFrmSelSDOMapping::TFrmSelSDOMapping(const TEdsMap &map, QWidget *parent)
    : TFrmObjectChooser(_("Select Variable for SDO Mapping"), parent), FChoices(ObjectChoices::Sdos(map))
{
    setObjectName(QStringLiteral("FrmSelSDOMapping"));
    for (const TSdoChoice &choice : FChoices) {
        QTreeWidgetItem *item = AddItem(nullptr, ObjectChoices::SdoTexts(choice));
        FItems.insert(item, {&choice, nullptr});
        for (const TSdoChoice &child : choice.Children)
            FItems.insert(AddItem(item, ObjectChoices::SdoTexts(child)), {&child, &choice});
    }
    Tree()->expandAll();
    for (int column = 0; column < Tree()->columnCount(); ++column)
        Tree()->resizeColumnToContents(column);
}

bool TFrmSelSDOMapping::Take(QTreeWidgetItem *item)
{
    if (!item) {
        Dialogs().ShowMessage(_("Select one variable to add"));
        return false;
    }
    const TItem chosen = FItems.value(item);
    // A choice with children is a group and not one object, so it is declined without a message. A
    // top-level choice without children passes, with a null Parent.
    if (!chosen.Choice || !chosen.Choice->Children.empty())
        return false;
    FSelSDO = ObjectChoices::SdoCopy(*chosen.Choice, chosen.Parent);
    return true;
}
