#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The frame both CANopen object choosers share: a tree of EDS objects with
// the columns "Index:Subindex", "Name", "Access Type", "Type" and "Default",
// and "OK" and "Cancel". OK asks the chooser whether the selected item may
// be taken.
class TFrmObjectChooser : public QDialog {
    Q_OBJECT

public:
    QTreeWidget *Tree() const { return FTree; }
    QPushButton *OkButton() const { return FOk; }

protected:
    TFrmObjectChooser(const QString &caption, QWidget *parent);
    // A new item with the texts under the parent (top level when null).
    QTreeWidgetItem *AddItem(QTreeWidgetItem *parent, const QStringList &texts);
    // Takes the item (null when nothing is selected); false keeps the
    // dialog open.
    virtual bool Take(QTreeWidgetItem *item) = 0;

private:
    void Ok();

    QTreeWidget *FTree = nullptr;
    QPushButton *FOk = nullptr;
};
