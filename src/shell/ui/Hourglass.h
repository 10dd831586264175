#pragma once

#include <QCursor>
#include <QGuiApplication>

// The wait cursor for the lifetime of the object, also when the work in
// between throws.
class THourglass {
public:
    THourglass() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~THourglass() { QGuiApplication::restoreOverrideCursor(); }
    THourglass(const THourglass &) = delete;
    THourglass &operator=(const THourglass &) = delete;
};
