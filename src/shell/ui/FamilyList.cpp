/*
 * Lists the families in vector order and finds the current one by its row, so both calls need the
 * same vector.
 */
#include "shell/ui/FamilyList.h"

#include "hardware/catalog/ControllerFamily.h"
#include "platform/Translate.h"

#include <QListWidget>

void FillFamilyList(QListWidget &list, const std::vector<const TControllerFamily *> &families)
{
    list.clear();
    for (const TControllerFamily *family : families)
        list.addItem(_(family->ShowName));
}

const TControllerFamily *FamilyAt(const QListWidget &list, const std::vector<const TControllerFamily *> &families)
{
    const int row = list.currentRow();
    // The row is -1 when the list has no current entry.
    return row >= 0 && size_t(row) < families.size() ? families[size_t(row)] : nullptr;
}
