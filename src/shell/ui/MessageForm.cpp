/*
 * Shows the message board's two lists on tabs and keeps view and board in step in both directions.
 * The board's signals move the tab and the selected row, and the user's choices go back to the
 * board. Each way back first compares with what the board already holds, which stops a change from
 * circling. Row changes from the board are gathered and applied later in one step.
 */
#include "shell/ui/MessageForm.h"

#include "platform/Translate.h"
#include "shell/commands/CatchBoundary.h"
#include "shell/messages/MessageBoard.h"

#include <QAction>
#include <QEvent>
#include <QListView>
#include <QTabWidget>
#include <QVBoxLayout>

TMessageForm::TMessageForm(TMessageBoard &board, QWidget *parent) : QWidget(parent), FBoard(board)
{
    setObjectName(QStringLiteral("MessageForm"));
    setWindowTitle(_("Messages"));
    FPages = new QTabWidget(this);
    FPages->setObjectName(QStringLiteral("PageControl1"));
    FPages->setTabPosition(QTabWidget::South);
    FMessagesList = NewList(TMessageList::Messages);
    FBuildList = NewList(TMessageList::Build);
    FMessagesList->setObjectName(QStringLiteral("ListView1"));
    FBuildList->setObjectName(QStringLiteral("ListView2"));
    // The order of the tabs is fixed: index 0 is Messages and 1 is Build, as the tab handler,
    // ShowFront and changeEvent assume.
    FPages->addTab(FMessagesList, _("Messages"));
    FPages->addTab(FBuildList, _("Build"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FPages);

    connect(&FBoard, &TMessageBoard::FrontChanged, this, &TMessageForm::ShowFront);
    connect(&FBoard, &TMessageBoard::CurrentChanged, this, &TMessageForm::ShowCurrent);
    // Connected after the tabs are added, because adding the first one already emits
    // currentChanged and would reach the board.
    connect(FPages, &QTabWidget::currentChanged, this, [this](int index) {
        const TMessageList list = index == 1 ? TMessageList::Build : TMessageList::Messages;
        if (list != FBoard.Front())
            FBoard.BringToFront(list);
    });
}

void TMessageForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && FPages) {
        setWindowTitle(_("Messages"));
        FPages->setTabText(0, _("Messages"));
        FPages->setTabText(1, _("Build"));
        // Gives each action of a list the same text, which fits while Clear is the only one. A
        // second action would need its own caption here.
        for (QListView *view : {FMessagesList, FBuildList})
            for (QAction *action : view->actions())
                action->setText(_("Clear"));
    }
    QWidget::changeEvent(event);
}

QListView *TMessageForm::List(TMessageList list) const
{
    return list == TMessageList::Messages ? FMessagesList : FBuildList;
}

QListView *TMessageForm::NewList(TMessageList list)
{
    auto *view = new QListView(this);
    view->setModel(&FBoard.Lines(list));
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view can take one line's size for all and need not measure thousands of them.
    view->setUniformItemSizes(true);
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *clear = new QAction(_("Clear"), view);
    clear->setObjectName(QStringLiteral("Clear1"));
    // ClearFront needs no list: a popup can only open on the tab in front.
    connect(clear, &QAction::triggered, this, [this] { Guarded([this] { FBoard.ClearFront(); }); });
    view->addAction(clear);
    connect(view, &QListView::doubleClicked, this,
            [this, list](const QModelIndex &index) { Guarded([&] { FBoard.Activate(list, index.row()); }); });
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, list](const QModelIndex &current) {
                // When FollowCurrent moves the row to the one the board already has, nothing is
                // sent back. An invalid index counts as row -1.
                if (FBoard.Current(list) != current.row())
                    FBoard.Select(list, current.row());
            });
    return view;
}

void TMessageForm::ShowFront(TMessageList list)
{
    FPages->setCurrentIndex(list == TMessageList::Build ? 1 : 0);
}

void TMessageForm::ShowCurrent(TMessageList list, int row)
{
    // A later row replaces an earlier one that was not yet shown. If rows 10, 11 and 12 arrive
    // before the event loop runs, a single FollowCurrent is queued and it shows 12.
    FFollow[int(list)] = {true, row};
    if (FFollowing)
        return;
    FFollowing = true;
    QMetaObject::invokeMethod(this, &TMessageForm::FollowCurrent, Qt::QueuedConnection);
}

void TMessageForm::FollowCurrent()
{
    // Cleared before the views are touched, so a ShowCurrent call made from here on queues a new
    // turn.
    FFollowing = false;
    for (const TMessageList list : {TMessageList::Messages, TMessageList::Build}) {
        TFollow &follow = FFollow[int(list)];
        if (!follow.Pending)
            continue;
        follow.Pending = false;
        QListView *view = List(list);
        const int row = follow.Row;
        // The row was noted earlier and the list may have been cleared or shortened since, so it
        // is checked against the present count. A negative row also ends here and clears the
        // selection.
        if (row < 0 || row >= FBoard.Lines(list).Count()) {
            view->clearSelection();
            continue;
        }
        const QModelIndex index = FBoard.Lines(list).index(row);
        if (view->currentIndex() == index)
            continue;
        view->setCurrentIndex(index);
        view->scrollTo(index);
    }
}
