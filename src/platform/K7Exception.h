#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The workbench's exception for user-facing failures: it carries the already
// translated message that the starting action shows in a message box.
class K7Exception : public std::exception {
public:
    explicit K7Exception(QString message);

    const QString &Message() const { return FMessage; }
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};
