/*
 * Builds a radio group whose items fill the grid column by column, with the layout and buttons
 * owned by the box.
 */
#include "shell/ui/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>

QGroupBox *NewRadioGroup(QWidget *parent, const QString &title, const QStringList &items, int columns,
                         QButtonGroup *&buttons)
{
    auto *box = new QGroupBox(title, parent);
    auto *grid = new QGridLayout(box);
    buttons = new QButtonGroup(box);
    // Rounds up, and columns must be at least 1: five items in two columns give three rows, so
    // item 3 starts the second column.
    const int rows = (int(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items.at(i), box);
        buttons->addButton(button, i);
        grid->addWidget(button, i % rows, i / rows);
    }
    // With no items there is no button 0 and nothing is checked.
    if (QAbstractButton *first = buttons->button(0))
        first->setChecked(true);
    return box;
}
