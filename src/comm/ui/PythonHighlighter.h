#pragma once

#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <vector>

// Colours a Python script: keywords, built-in names, numbers, decorators,
// comments and strings, triple-quoted ones across lines.
class TPythonHighlighter : public QSyntaxHighlighter {
    Q_OBJECT

public:
    explicit TPythonHighlighter(QTextDocument *document);

    // The format the highlighter gave the character at `position` of the
    // block (for the tests).
    static QTextCharFormat FormatAt(const QTextBlock &block, int position);

protected:
    void highlightBlock(const QString &text) override;

private:
    struct TRule {
        QRegularExpression Pattern;
        QTextCharFormat Format;
        int Group = 0; // the part of the match that takes the format
    };
    // Block states: inside a triple-quoted string opened by ''' or """.
    enum { Outside = 0, InSingleTriple = 1, InDoubleTriple = 2 };

    // Colours comments and strings from `start`; returns the state at the
    // end of the line.
    int HighlightStrings(const QString &text, int state);

    std::vector<TRule> FRules;
    QTextCharFormat FString;
    QTextCharFormat FComment;
};
