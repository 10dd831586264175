#pragma once

#include <QString>
#include <QStringList>

enum TDisplayEditMode { demInsert, demOverwrite };

// The fixed text of a panel screen as the display edits it: one line per
// row, a 1-based text cursor and the insert or overwrite mode. Characters
// beyond a line's end count as blanks everywhere.
class TPanelText {
public:
    TPanelText(int rows = 4, int columns = 20);

    int Rows() const { return FRows; }
    int Columns() const { return FColumns; }
    // The text keeps its lines; the cursor stays where it is.
    void SetSize(int rows, int columns);

    const QStringList &Lines() const { return FLines; }
    // Each of the first Rows lines exactly Columns characters long, missing
    // lines added blank; lines beyond Rows stay as they are.
    void SetLines(const QStringList &lines);
    QStringList Normalized(const QStringList &lines) const;
    // The lines with a line break after each; writing splits and normalises.
    QString Text() const;
    void SetText(const QString &text);
    // Rows lines of Columns blanks.
    void ClearText();
    // The character a cell shows: a blank past the text.
    QChar CellChar(int row, int column) const;

    int CursorRow() const { return FCursorRow; }
    int CursorColumn() const { return FCursorColumn; }
    void SetCursor(int row, int column);
    TDisplayEditMode EditMode() const { return FEditMode; }
    void ToggleEditMode();

    // The character, without its accents, at the cursor (overwritten or
    // inserted), then the cursor moves right.
    void TypeChar(QChar character);
    // Right and left wrap between rows; the last and first cells stay.
    void CursorRight();
    void CursorLeft();
    void CursorUp();
    void CursorDown();
    void CursorHome();
    void CursorEnd();
    void DeleteChar();
    void Backspace();
    // Enter: the rest of the row moves to a new row below; on the last row
    // nothing happens.
    void NewLine();
    // Centres the row's trimmed text (1-based row) by blanks before it.
    void CentralizeLineText(int row);

private:
    QString &Line(int row);
    static void PadTo(QString &line, int length);

    int FRows;
    int FColumns;
    QStringList FLines;
    int FCursorRow = 1;
    int FCursorColumn = 1;
    TDisplayEditMode FEditMode = demOverwrite;
};

// The status bar's texts: the mode ("Overwrite", "Insert") and a cell as
// "row,column".
QString EditModeText(TDisplayEditMode mode);
QString PositionText(int row, int column);
