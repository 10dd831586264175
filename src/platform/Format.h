#pragma once

#include <QString>
#include <QVariant>
#include <initializer_list>

// Fills a message template the way the workbench's messages are written:
// %s, %d, %u, %x, %X, %f, %e, %g, %n, %m and %%, each with the optional
// "-", width and ".precision" ("%4.4d" pads an integer to four digits,
// "%.2f" prints two decimals). Numbers always use the C locale.
// A directive without an argument left stays as it is written.
QString Format(const QString &pattern, std::initializer_list<QVariant> args);
