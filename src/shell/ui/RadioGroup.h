#pragma once

#include <QStringList>

class QButtonGroup;
class QGroupBox;
class QWidget;

// A titled group of radio buttons laid out in columns, as the dialogs'
// radio groups are: the button ids are the item indexes, the first item
// is checked. The group box belongs to the parent, the button group to the
// box.
QGroupBox *NewRadioGroup(QWidget *parent, const QString &title, const QStringList &items, int columns,
                         QButtonGroup *&buttons);
