#pragma once

#include <QString>
#include <functional>

// The help page's memory of its last completed page. A page completed
// within 1,500 ms of the previous completion (the frames and redirects of
// one navigation) does not replace the address remembered.
class THelpHistory {
public:
    using TClock = std::function<qint64()>; // milliseconds

    // The system's monotonic clock unless one is given.
    explicit THelpHistory(TClock clock = {});

    void NavigateComplete(const QString &address);
    // A navigation the window starts itself: the next completion within
    // 1,500 ms belongs to it.
    void Touch();
    const QString &LastUrl() const { return FLastUrl; }

private:
    TClock FClock;
    QString FLastUrl;
    qint64 FLastTick = 0;
};
