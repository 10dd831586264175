/*
 * Shows a controller's memory areas as a tree, lets quantities be edited in place and applies them
 * on OK. TMemConfigModel supplies the data, TAreaIcons adds pictures between it and the view, and
 * the delegate is given the model directly. A change of the current cell leads to StartEditing,
 * which opens the editor only after the event in progress is done. Ok first ends an open edit,
 * then asks the model to make the change.
 */
#include "inspector/ui/FrmMemConfig.h"

#include "inspector/memory/MemConfigModel.h"
#include "inspector/ui/MemConfigDelegate.h"
#include "platform/CrashHandler.h"
#include "platform/Translate.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Keeps exceptions from passing through Qt's event handling, which does not support them; they go
// to the common handler instead.
template <class Handler> void Guard(Handler &&handler)
{
    try {
        handler();
    } catch (...) {
        HandleUncaughtException(std::current_exception());
    }
}

// The areas' pictures beside their captions.
class TAreaIcons : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only the first column of top-level rows gets a picture; every other request goes through to
    // the source model.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DecorationRole || index.parent().isValid() || index.column() != 0)
            return QIdentityProxyModel::data(index, role);
        static const QStyle::StandardPixmap Pictures[] = {QStyle::SP_DriveNetIcon, QStyle::SP_ComputerIcon,
                                                          QStyle::SP_DriveHDIcon};
        // Rows after the third share the last picture: row 5 becomes min(5, 2) = 2.
        return QApplication::style()->standardIcon(Pictures[std::min(index.row(), 2)]);
    }
};

QWidget *Header(QWidget *parent)
{
    auto *header = new QWidget(parent);
    // A plain child widget does not paint its Window colour by itself, so the white set below
    // would not show without this.
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, Qt::white);
    header->setPalette(palette);
    auto *title = new QLabel(_("Memory"), header);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    title->setFont(font);
    auto *layout = new QVBoxLayout(header);
    layout->addWidget(title);
    layout->addWidget(new QLabel(_("General RAM memory map"), header));
    return header;
}

} // namespace

TFrmMemConfig::TFrmMemConfig(TController &controller, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmMemConfig"));
    setWindowTitle(_("Memory Config"));
    FModel = new TMemConfigModel(controller, this);
    auto *icons = new TAreaIcons(this);
    icons->setSourceModel(FModel);
    VST3 = new QTreeView(this);
    VST3->setObjectName(QStringLiteral("VST3"));
    VST3->setModel(icons);
    VST3->setItemDelegate(new TMemConfigDelegate(*FModel, this));
    VST3->setSelectionBehavior(QAbstractItemView::SelectRows);
    VST3->setAllColumnsShowFocus(true);
    VST3->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    VST3->header()->setStretchLastSection(true);
    // Must come before the column is measured, since rows in collapsed areas do not count towards
    // its width.
    VST3->expandAll();
    // A data block's caption names every type it takes: the first column is
    // as wide as its longest caption and the dialog grows to show it whole.
    VST3->resizeColumnToContents(0);
    const int captions = VST3->header()->sectionSize(0);
    // One answer from the model governs the tree, OK and "Default Values"; Cancel stays usable for
    // merely looking.
    VST3->setEnabled(FModel->Editable());

    FOk = new QPushButton(_("OK"), this);
    auto *cancel = new QPushButton(_("Cancel"), this);
    FDefault = new QPushButton(_("Default Values"), this);
    FOk->setEnabled(FModel->Editable());
    FDefault->setEnabled(FModel->Editable());
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(FDefault);
    buttons->addStretch(1);
    buttons->addWidget(FOk);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(Header(this));
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(VST3, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    // Captions 500 wide give 700, so the minimum of 820 holds; captions 700 wide give 900.
    setFixedSize(qMax(820, captions + 200), 600);

    FOk->setDefault(true);
    connect(FOk, &QPushButton::clicked, this, [this] { Guard([this] { Ok(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FDefault, &QPushButton::clicked, this, [this] { Guard([this] { FModel->DefaultValues(); }); });
    // Connected after setModel, because setting a model gives the view a new selection model.
    connect(VST3->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { StartEditing(current); });
}

TFrmMemConfig::~TFrmMemConfig() = default;

void TFrmMemConfig::StartEditing(const QModelIndex &index)
{
    // Area rows have no parent and are not edited. A cell in any column of another row leads to
    // that row's quantity in column 1.
    if (!index.isValid() || !index.parent().isValid())
        return;
    // Selecting a quantity starts editing it, once the selection settled.
    const QPersistentModelIndex quantity = index.siblingAtColumn(1);
    QMetaObject::invokeMethod(
        this,
        [this, quantity] {
            // The call runs later, so the row may be gone by then, which the persistent index
            // shows. An index widget means that the editor is already open; this also stops the
            // second call queued when setCurrentIndex moves to the quantity.
            if (quantity.isValid() && (quantity.flags() & Qt::ItemIsEditable) && !VST3->indexWidget(quantity)) {
                VST3->setCurrentIndex(quantity);
                VST3->edit(quantity);
            }
        },
        Qt::QueuedConnection);
}

void TFrmMemConfig::Ok()
{
    // Moving the focus off the cell ends its open edit.
    if (VST3->indexWidget(VST3->currentIndex()))
        VST3->setCurrentIndex(VST3->currentIndex().siblingAtColumn(0));
    // The edit has to be closed before this, so that its value can reach the model; a false result
    // keeps the dialog open.
    if (FModel->MakeChange())
        accept();
}
