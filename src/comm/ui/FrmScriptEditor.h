#pragma once

#include "model/app/ScriptEditor.h"

#include <QWidget>
#include <optional>

class QPlainTextEdit;
class TController;
class TPythonHighlighter;
class TSimulatorScript;

// The editor page of a simulator script: its Python text, coloured, with
// the script's name as caption. While the page is open the script reads
// its text here; a page closed after an edit leaves the text with the
// script for the next save.
class TFrmScriptEditor : public QWidget, public IScriptEditor {
    Q_OBJECT

public:
    TFrmScriptEditor(TController *controller, TSimulatorScript *script, QWidget *parent = nullptr);
    ~TFrmScriptEditor() override;

    // The caller's text (the archive entry, the template or a chosen
    // file); the script is not marked modified by it.
    void LoadText(const QString &text);

    // IScriptEditor.
    QString ScriptText() const override;
    void Close() override;

    TController *Controller() const { return FController; }
    TSimulatorScript *Script() const { return FScript; }
    QPlainTextEdit *Memo() const { return FMemo; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Leaves an unsaved edit with the script and lets it go.
    void Detach();

    TController *FController;
    TSimulatorScript *FScript;
    QPlainTextEdit *FMemo;
    TPythonHighlighter *FHighlighter;
    bool FLoading = false;
    // The text loaded for a script that came with the project.
    std::optional<QString> FReceivedText;
};
