/*
 * Fills a two-level tree with the mapping choices of one direction and accepts an entry only when
 * CheckMapping returns no refusal text. FItems ties tree items to addresses inside FChoices, so
 * that vector must not change once the constructor has filled the hash.
 */
#include "inspector/ui/FrmSelPDOMapping.h"

#include "platform/Dialogs.h"
#include "platform/Translate.h"

#include <QTreeWidget>

TFrmSelPDOMapping::TFrmSelPDOMapping(const TEdsMap &map, int currentSize, int direction, QWidget *parent)
    : TFrmObjectChooser(_("Select a variable for PDO Mapping"), parent),
      FChoices(ObjectChoices::Mappings(map, direction)), FCurrentSize(currentSize)
{
    setObjectName(QStringLiteral("FrmSelPDOMapping"));
    for (const TMappingChoice &choice : FChoices) {
        QTreeWidgetItem *item = AddItem(nullptr, ObjectChoices::MappingTexts(choice));
        FItems.insert(item, &choice);
        for (const TMappingChoice &child : choice.Children)
            FItems.insert(AddItem(item, ObjectChoices::MappingTexts(child)), &child);
    }
    Tree()->expandAll();
    for (int column = 0; column < Tree()->columnCount(); ++column)
        Tree()->resizeColumnToContents(column);
}

bool TFrmSelPDOMapping::Take(QTreeWidgetItem *item)
{
    // An item that is not in the hash gives null; the dereference after the check relies on
    // CheckMapping refusing null.
    const TMappingChoice *choice = FItems.value(item);
    if (const QString refusal = ObjectChoices::CheckMapping(choice, FCurrentSize); !refusal.isEmpty()) {
        Dialogs().ShowMessage(refusal);
        return false;
    }
    FSelMapping = choice->Entry;
    return true;
}
