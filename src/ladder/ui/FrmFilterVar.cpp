/*
 * Builds a modal dialog that lists the variables of a POU matching a typed pattern and hands back
 * the one picked. setFilter has to come before the show, since it supplies the POU and showEvent
 * filters at once. Filter fills the list and stores each variable's pointer in its row; Choose
 * reads that pointer back, sets Tag and accepts. The OK and filter buttons, Enter and a
 * double-click reach these two methods through GuardUi.
 */
#include "ladder/ui/FrmFilterVar.h"

#include "ladder/ui/UiGuard.h"
#include "ladder/variables/VariableFilter.h"
#include "platform/BusyCursor.h"
#include "platform/Translate.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const int FilterColumnWidths[] = {120, 70, 110, 200};

} // namespace

TFrmFilterVar::TFrmFilterVar(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmFilterVar"));
    setWindowTitle(_("Filter Variables"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(_("Filter"), this));
    Edit1 = new QLineEdit(QStringLiteral("*"), this);
    Edit1->installEventFilter(this);
    top->addWidget(Edit1, 1);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    SpeedButton1->setToolTip(_("Filter"));
    top->addWidget(SpeedButton1);
    layout->addLayout(top);
    ListView1 = new QTreeWidget(this);
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setHeaderLabels({_("Name"), _("Address"), _("Scope"), _("Comment")});
    for (int column = 0; column < 4; ++column)
        ListView1->setColumnWidth(column, FilterColumnWidths[column]);
    ListView1->installEventFilter(this);
    layout->addWidget(ListView1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button1 = new QPushButton(_("&OK"), this);
    Button2 = new QPushButton(_("&Cancel"), this);
    // With auto-default left on, a push button that gets the focus would become the default one;
    // turned off, OK keeps that role, even while Cancel has the focus.
    for (QPushButton *button : {Button1, Button2}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    resize(540, 360);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { GuardUi([this] { Filter(); }); });
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { GuardUi([this] { Choose(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] {
        Tag = 0;
        reject();
    });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { GuardUi([this] { Choose(); }); });
}

// Forgets the previous choice, so a cancelled second show does not return it. "Mot" becomes
// "Mot*", and an empty text becomes "*".
void TFrmFilterVar::setFilter(TPOU &pou, const QString &text)
{
    FSelected = nullptr;
    FPou = &pou;
    Edit1->setText(text + QLatin1Char('*'));
}

// An empty box keeps the lines already listed; any other text clears them first, even if
// NormaliseFilter then rejects it. The normalised text is written back so that the box shows the
// pattern really applied.
void TFrmFilterVar::Filter()
{
    QString filter = Edit1->text();
    const bool empty = filter.isEmpty();
    if (!empty)
        ListView1->clear();
    const bool usable = NormaliseFilter(filter);
    Edit1->setText(filter);
    if (!usable || !FPou) {
        Edit1->setFocus();
        return;
    }
    const TBusyCursor busy;
    for (const TFilterLine &line : FilterVariables(*FPou, filter)) {
        auto *item = new QTreeWidgetItem(ListView1, {line.Name, line.Address, line.Scope, line.Comment});
        // Choose casts this void pointer back to TIECReference. The row does not own the variable.
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(line.Variable)));
    }
}

void TFrmFilterVar::Choose()
{
    const QTreeWidgetItem *item = ListView1->currentItem();
    // A row can stay current after it is deselected, so being current is not enough to count as
    // chosen.
    if (!item || !item->isSelected())
        return;
    FSelected = static_cast<TIECReference *>(item->data(0, Qt::UserRole).value<void *>());
    Tag = 1;
    accept();
}

void TFrmFilterVar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    GuardUi([this] { Filter(); });
}

// Returning true keeps Enter from also pressing the default OK button, which in the filter box
// would try to choose instead of filtering. Only the box and the list are watched, so a sender
// other than Edit1 is the list.
bool TFrmFilterVar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            GuardUi([&] {
                if (watched == Edit1)
                    Filter();
                else
                    Choose();
            });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
