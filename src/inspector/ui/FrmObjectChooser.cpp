/*
 * Builds a dialog around an object tree and leaves its content and the decision to the derived
 * class. That class fills the tree through AddItem; OK passes the selected item, or null, to its
 * Take, and the dialog is accepted only when Take returns true.
 */
#include "inspector/ui/FrmObjectChooser.h"

#include "inspector/ui/DialogButtons.h"
#include "platform/Translate.h"
#include "shell/commands/CatchBoundary.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TFrmObjectChooser::TFrmObjectChooser(const QString &caption, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(caption);
    FTree = new QTreeWidget(this);
    FTree->setObjectName(QStringLiteral("Tree"));
    FTree->setHeaderLabels({_("Index:Subindex"), _("Name"), _("Access Type"), _("Type"), _("Default")});
    FTree->setSelectionMode(QAbstractItemView::SingleSelection);
    FTree->setAllColumnsShowFocus(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FTree, 1);
    FOk = AddOkCancel(*this, *layout);
    resize(640, 420);
    connect(FOk, &QPushButton::clicked, this, [this] { Guarded([this] { Ok(); }); });
}

QTreeWidgetItem *TFrmObjectChooser::AddItem(QTreeWidgetItem *parent, const QStringList &texts)
{
    // Constructing the item also appends it to the parent or the tree, which then owns it.
    auto *item = parent ? new QTreeWidgetItem(parent, texts) : new QTreeWidgetItem(FTree, texts);
    return item;
}

void TFrmObjectChooser::Ok()
{
    // Single selection means the list holds one item at most.
    const QList<QTreeWidgetItem *> selected = FTree->selectedItems();
    if (Take(selected.isEmpty() ? nullptr : selected.first()))
        accept();
}
