#pragma once

#include <QString>
#include <QStringList>

// Cuts a declaration text into upper-case words and the bracket tokens.
// Blanks separate words; "[", "]", "(" and ")" are tokens of their own.
class TToken {
public:
    explicit TToken(const QString &line);

    const QStringList &Tokens() const { return FTokens; }

private:
    QString FLine;
    QStringList FTokens;
    QString delimiters = QStringLiteral(" []()");
};
