/*
 * Edits a list of strings as one multi-line text and offers this to callers as the installed
 * strings editor. Execute sets the limits and the list, runs the dialog and copies the list back
 * after OK. While the user types, each change goes through LimitStringsText, and a shortened
 * result replaces the memo's text; FLimiting keeps the editor's own replacements from being
 * limited again.
 */
#include "inspector/ui/FrmStringsEditor.h"

#include "inspector/pages/StringsLimits.h"
#include "ladder/render/LadderFonts.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

const int MemoFontPixels = 13;

QFont MemoFont()
{
    RegisterLadderFonts();
    QFont font(QStringLiteral("Liberation Mono"));
    // The hint asks for another fixed-width font if the named family is not found.
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(MemoFontPixels);
    return font;
}

} // namespace

TFrmStringsEditor::TFrmStringsEditor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmStringsEditor"));
    setWindowTitle(_("Strings Editor"));
    setModal(true);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setWordWrapMode(QTextOption::NoWrap);
    Memo1->setFont(MemoFont());
    Memo1->setTabChangesFocus(true);
    Button2 = new QPushButton(_("OK"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // Push buttons in a QDialog are auto-default unless told otherwise; with that off for both,
    // Enter does not press either of them by default.
    Button2->setDefault(false);
    Button2->setAutoDefault(false);
    Button1 = new QPushButton(_("Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addLayout(buttons);
    setFixedSize(213, 277);

    connect(Memo1, &QPlainTextEdit::textChanged, this, &TFrmStringsEditor::Memo1Change);
    connect(Button2, &QPushButton::clicked, this, &TFrmStringsEditor::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmStringsEditor::SetList(const QStringList &list)
{
    FList = list;
    // The memo shows the list as it is; the limits apply from the first
    // change on, so a long line survives until the cursor is on it.
    FLimiting = true;
    Memo1->setPlainText(list.join(QLatin1Char('\n')));
    FLimiting = false;
}

void TFrmStringsEditor::Memo1Change()
{
    if (FLimiting)
        return;
    QTextCursor cursor = Memo1->textCursor();
    // Line and column count from 0: in "AB\nCDE" with the cursor after D, the line is 1 and the
    // column 2.
    TStringsText text{Memo1->toPlainText().split(QLatin1Char('\n')), cursor.blockNumber(), cursor.positionInBlock()};
    if (!LimitStringsText(text, FColumns, FRows))
        return;
    FLimiting = true;
    // Replacing the text emits textChanged again, which the raised flag turns away; the guard
    // lowers it on leaving.
    const auto done = qScopeGuard([this] { FLimiting = false; });
    // One edit joined to the user's own, so that undo takes both back.
    cursor.joinPreviousEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text.Lines.join(QLatin1Char('\n')));
    cursor.endEditBlock();
    const QTextBlock block = Memo1->document()->findBlockByNumber(text.Line);
    cursor.setPosition(block.position() + text.Column);
    Memo1->setTextCursor(cursor);
}

void TFrmStringsEditor::Button2Click()
{
    const QString text = Memo1->toPlainText();
    // Splitting an empty text would give a list with one empty string, so an empty memo becomes an
    // empty list.
    FList = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    accept();
}

TWidgetStringsEditor::TWidgetStringsEditor(QWidget *parent) : FParent(parent)
{
    SetStringsEditor(this);
}

TWidgetStringsEditor::~TWidgetStringsEditor()
{
    // Cleared only while it still points here, so that an editor installed later stays in place.
    if (StringsEditor() == this)
        SetStringsEditor(nullptr);
}

bool TWidgetStringsEditor::Execute(QStringList &list, int columns, int rows)
{
    TFrmStringsEditor dialog(FParent);
    dialog.SetColumns(columns);
    dialog.SetRows(rows);
    dialog.SetList(list);
    if (Dialogs().ExecModal(dialog) != QDialog::Accepted)
        return false;
    // The caller's list is written only after OK; on Cancel it keeps its content.
    list = dialog.List();
    return true;
}
