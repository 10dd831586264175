#pragma once

#include "shell/search/CrossReference.h"

#include <QWidget>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTreeView;
class TLadderBlock;
class TPOULadder;

// "Global Variables Cross Reference": the current controller's global
// variables in use, each with the places that use it, filtered by name,
// direct address, data type or the variables of one ladder element, and
// sorted by the column clicked. A double click on a ladder place opens the
// POU at that element.
class TFrmCrossReference : public QWidget {
    Q_OBJECT

public:
    // The columns, in order.
    enum TColumn { colAddress, colName, colDataType, colComponent, colPosition1, colPosition2, colPosition3 };

    explicit TFrmCrossReference(QWidget *parent = nullptr);
    ~TFrmCrossReference() override;

    QTreeView *Tree() const { return FTree; }
    QComboBox *FilterType() const { return ComboBox1; }
    QComboBox *FilterValue() const { return ComboBox2; }
    const TCrossRefFilter &Filter() const { return filter; }

    // Rebuilds the list for the current controller: with the filter of the
    // boxes (the "Refresh" button), or with the filter set beforehand, the
    // boxes cleared.
    void refreshTree(bool filterFromWindow);
    void clearTree();
    // Lists the variables one element of a ladder POU uses.
    void ShowElement(TPOULadder &pou, const TLadderBlock *element);
    // The place of a row as the tree shows it; opens its POU at the element
    // when it is a ladder place that is still there.
    void JumpTo(const QModelIndex &index);
    // The controller listed; empty when the list is empty.
    const QString &ListedController() const { return FController; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void Retranslate();
    void FilterTypeChanged(int index);
    void Fill(const std::vector<TCrossRefVariable> &rows);

    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QPushButton *Button1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QTreeView *FTree = nullptr;
    QStandardItemModel *FModel = nullptr;
    QSortFilterProxyModel *FSorted = nullptr;
    TCrossRefFilter filter;
    QString FController;
    std::vector<TCrossRefPlace> FPlaces; // the rows' places, by their stored index
};
