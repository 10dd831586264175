#pragma once

#include "model/log/MessageSink.h"

#include <QWidget>

class QListView;
class QTabWidget;
class TMessageBoard;

// The docked "Messages" window: the board's two lists as tabs at the bottom
// ("Messages", "Build"), one column each, a "Clear" popup, the double-click
// to a rung.
class TMessageForm : public QWidget {
    Q_OBJECT

public:
    explicit TMessageForm(TMessageBoard &board, QWidget *parent = nullptr);

    TMessageBoard &Board() const { return FBoard; }
    QListView *List(TMessageList list) const;
    QTabWidget *Pages() const { return FPages; }

protected:
    void changeEvent(QEvent *event) override;

private:
    QListView *NewList(TMessageList list);
    void ShowFront(TMessageList list);
    void ShowCurrent(TMessageList list, int row);
    // Selects and scrolls to the rows ShowCurrent was last given.
    void FollowCurrent();

    TMessageBoard &FBoard;
    QTabWidget *FPages = nullptr;
    QListView *FMessagesList = nullptr;
    QListView *FBuildList = nullptr;
    // A build writes thousands of lines: each list follows its last
    // selected one once per turn of the event loop, not once a line.
    bool FFollowing = false;
    struct TFollow {
        bool Pending = false;
        int Row = -1;
    } FFollow[2];
};
