#include "comm/ui/FrmScriptEditor.h"

#include "comm/ui/PythonHighlighter.h"
#include "comm/ui/ScriptMemo.h"
#include "model/app/SimulatorScript.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// Courier New 10 pt, in its metric twin; sized in pixels at 96 dots per
// inch so that the page looks alike on every screen.
QFont ScriptFont()
{
    QFont font(QStringLiteral("Liberation Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(13);
    return font;
}

} // namespace

TFrmScriptEditor::TFrmScriptEditor(TController *controller, TSimulatorScript *script, QWidget *parent)
    : QWidget(parent), FController(controller), FScript(script)
{
    setObjectName(QStringLiteral("FrmScriptEditor"));
    setWindowTitle(script->Name);
    FMemo = new TScriptMemo(this);
    FMemo->setObjectName(QStringLiteral("Memo"));
    FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    FMemo->setFont(ScriptFont());
    FMemo->setTabStopDistance(4 * QFontMetricsF(FMemo->font()).horizontalAdvance(QLatin1Char(' ')));
    FHighlighter = new TPythonHighlighter(FMemo->document());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FMemo);
    connect(FMemo, &QPlainTextEdit::textChanged, this, [this] {
        if (FScript && !FLoading) {
            FScript->Modified = true;
            // An edit undone leaves the text received: no text of the user's.
            FScript->WrittenHere = !FReceivedText || ScriptText() != *FReceivedText;
        }
    });
    script->Form = this;
    script->Visible = true;
}

TFrmScriptEditor::~TFrmScriptEditor()
{
    Detach();
}

void TFrmScriptEditor::closeEvent(QCloseEvent *event)
{
    Detach();
    QWidget::closeEvent(event);
}

void TFrmScriptEditor::LoadText(const QString &text)
{
    FLoading = true;
    FMemo->setPlainText(text);
    FLoading = false;
    // A text that came with the project, as the page holds it, so that an
    // edit undone compares equal; none for a script written here.
    if (FScript && !FScript->WrittenHere)
        FReceivedText = ScriptText();
}

QString TFrmScriptEditor::ScriptText() const
{
    return FMemo->toPlainText();
}

void TFrmScriptEditor::Close()
{
    // The script goes: the page follows (its tab with it).
    FScript->Form = nullptr;
    FScript->Visible = false;
    FScript = nullptr;
    deleteLater();
}

void TFrmScriptEditor::Detach()
{
    if (FScript && FScript->Form == this) {
        // An edit not saved yet stays with the script.
        if (FScript->Modified)
            FScript->KeepText(ScriptText());
        FScript->Form = nullptr;
        FScript->Visible = false;
    }
    FScript = nullptr;
}
