/*
 * Keeps a grid of text as a list of strings and moves a 1-based cursor over it as keys are
 * applied. Whole texts enter through SetText and SetLines, which bring the lines to the grid's
 * size, while editing changes single lines in place and may leave them short. Typing and Enter
 * therefore reach a line through Line and PadTo, which first add the missing rows and blanks, and
 * CellChar reads whatever is missing as a blank.
 */
#include "hardware/panel/PanelText.h"

#include "model/services/RemoveAccents.h"
#include "platform/Translate.h"

#include <QRegularExpression>

TPanelText::TPanelText(int rows, int columns) : FRows(rows), FColumns(columns)
{
    ClearText();
}

void TPanelText::SetSize(int rows, int columns)
{
    FRows = rows;
    FColumns = columns;
}

QStringList TPanelText::Normalized(const QStringList &lines) const
{
    QStringList result = lines;
    for (int row = 0; row < FRows; ++row) {
        if (row >= result.size())
            result << QString();
        QString &line = result[row];
        line = line.left(FColumns);
        PadTo(line, FColumns);
    }
    return result;
}

void TPanelText::SetLines(const QStringList &lines)
{
    FLines = Normalized(lines);
}

QString TPanelText::Text() const
{
    QString text;
    for (const QString &line : FLines)
        text += line + QLatin1Char('\n');
    return text;
}

void TPanelText::SetText(const QString &text)
{
    // The two-character break stands first in the pattern, so it counts as one break and not as
    // two. A text of two lines, each with its break, splits into three pieces; the empty third one
    // is dropped, so what Text wrote comes back with the same number of lines.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // A break after the last line ends it; it starts no new one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    SetLines(lines);
}

void TPanelText::ClearText()
{
    FLines = QStringList(FRows, QString(FColumns, QLatin1Char(' ')));
}

QChar TPanelText::CellChar(int row, int column) const
{
    if (row < 1 || row > FLines.size() || column < 1 || column > FLines[row - 1].size())
        return QLatin1Char(' ');
    return FLines[row - 1][column - 1];
}

void TPanelText::SetCursor(int row, int column)
{
    FCursorRow = row;
    FCursorColumn = column;
}

void TPanelText::ToggleEditMode()
{
    FEditMode = FEditMode == demInsert ? demOverwrite : demInsert;
}

// The reference points into FLines and holds only until rows are added or removed, so a caller
// finishes with it before that.
QString &TPanelText::Line(int row)
{
    while (FLines.size() < row)
        FLines << QString();
    return FLines[row - 1];
}

void TPanelText::PadTo(QString &line, int length)
{
    if (line.size() < length)
        line += QString(length - line.size(), QLatin1Char(' '));
}

void TPanelText::TypeChar(QChar character)
{
    const QChar plain = RemoveAccents(QString(character)).at(0);
    QString &line = Line(FCursorRow);
    if (FEditMode == demOverwrite) {
        PadTo(line, FCursorColumn);
        line[FCursorColumn - 1] = plain;
    } else {
        // A short line is padded first, so the character lands in its column.
        PadTo(line, FCursorColumn - 1);
        line.insert(FCursorColumn - 1, plain);
        // Inserting pushes the rest of the row to the right, and what passes the last column is
        // lost, not wrapped to the next row.
        line.truncate(FColumns);
    }
    CursorRight();
}

void TPanelText::CursorRight()
{
    if (FCursorColumn < FColumns)
        ++FCursorColumn;
    else if (FCursorRow < FRows)
        SetCursor(FCursorRow + 1, 1);
}

void TPanelText::CursorLeft()
{
    if (FCursorColumn > 1)
        --FCursorColumn;
    else if (FCursorRow > 1)
        SetCursor(FCursorRow - 1, FColumns);
}

void TPanelText::CursorUp()
{
    if (FCursorRow > 1)
        --FCursorRow;
}

void TPanelText::CursorDown()
{
    if (FCursorRow < FRows)
        ++FCursorRow;
}

void TPanelText::CursorHome()
{
    FCursorColumn = 1;
}

void TPanelText::CursorEnd()
{
    FCursorColumn = FColumns;
}

void TPanelText::DeleteChar()
{
    QString &line = Line(FCursorRow);
    if (FCursorColumn <= line.size())
        line.remove(FCursorColumn - 1, 1);
}

void TPanelText::Backspace()
{
    if (FCursorColumn > 1) {
        QString &line = Line(FCursorRow);
        PadTo(line, FCursorColumn - 1);
        line.remove(FCursorColumn - 2, 1);
        line += QLatin1Char(' ');
        CursorLeft();
    } else if (FCursorRow > 1) {
        SetCursor(FCursorRow - 1, FColumns);
        QString &line = Line(FCursorRow);
        PadTo(line, FColumns);
        line[FColumns - 1] = QLatin1Char(' ');
    }
}

void TPanelText::NewLine()
{
    if (FCursorRow >= FRows)
        return;
    QString &line = Line(FCursorRow);
    PadTo(line, FColumns);
    // With the cursor in column 5 of 20, 16 characters move: columns 5 to 20 are blanked here and
    // start the new row at column 1.
    QString moved = line.mid(FCursorColumn - 1, FColumns - FCursorColumn + 1);
    line.replace(FCursorColumn - 1, moved.size(), QString(moved.size(), QLatin1Char(' ')));
    PadTo(moved, FColumns);
    // The list must hold all FRows rows before the insertion, so that index FRows is then the old
    // last row, which drops out. With 4 rows and the cursor in row 2, the new row becomes row 3
    // and the old row 4 is removed.
    Line(FRows);
    FLines.insert(FCursorRow, moved);
    FLines.removeAt(FRows);
    SetCursor(FCursorRow + 1, 1);
}

void TPanelText::CentralizeLineText(int row)
{
    if (row < 1 || row > FLines.size())
        return;
    QString &line = FLines[row - 1];
    // Blanks and control characters go at both ends.
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && line[start].unicode() <= ' ')
        ++start;
    while (end > start && line[end - 1].unicode() <= ' ')
        --end;
    line = line.mid(start, end - start);
    // Five characters in 20 columns get 7 blanks before them; the odd blank falls to the right,
    // where the line simply ends short.
    const int lead = (FColumns - int(line.size())) / 2;
    if (lead > 0)
        line.prepend(QString(lead, QLatin1Char(' ')));
}

QString EditModeText(TDisplayEditMode mode)
{
    return mode == demOverwrite ? _("Overwrite") : _("Insert");
}

QString PositionText(int row, int column)
{
    return QString::number(row) + QLatin1Char(',') + QString::number(column);
}
