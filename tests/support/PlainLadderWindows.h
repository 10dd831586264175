#pragma once

#include "ladder/pou/LadderEditorView.h"

#include <QWidget>
#include <memory>

class TFrmLadder;

namespace K7Test {

// Opens ladder editors in a plain window of a fixed size instead of the
// main window's page area; installed for the object's lifetime.
struct TPlainLadderWindows : ILadderWindows {
    explicit TPlainLadderWindows(QSize size = QSize(1000, 700));
    ~TPlainLadderWindows() override;

    ILadderEditorView *CreateTab(TPOULadder &pou) override;
    void ShowTabForm(ILadderEditorView &) override {}
    void CloseTabForm(ILadderEditorView &view) override;

    QSize Size;
    std::unique_ptr<QWidget> Host; // the window of the last editor opened
    TFrmLadder *Form = nullptr;
};

} // namespace K7Test
