/*
 * Installs itself as the ladder window service on construction and clears it on destruction; in
 * between, CreateTab replaces the host widget, which owns the form, so a previously opened editor
 * goes with its window.
 */
#include "support/PlainLadderWindows.h"

#include "ladder/ui/FrmLadder.h"

#include <QVBoxLayout>

namespace K7Test {

TPlainLadderWindows::TPlainLadderWindows(QSize size) : Size(size)
{
    SetLadderWindows(this);
}

TPlainLadderWindows::~TPlainLadderWindows()
{
    SetLadderWindows(nullptr);
}

ILadderEditorView *TPlainLadderWindows::CreateTab(TPOULadder &pou)
{
    Host = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(Host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    Form = new TFrmLadder(pou, Host.get());
    layout->addWidget(Form);
    Host->resize(Size);
    Host->show();
    return Form;
}

void TPlainLadderWindows::CloseTabForm(ILadderEditorView &view)
{
    // A view other than the current form is ignored.
    if (&view == Form) {
        Form = nullptr;
        Host.reset();
    }
}

} // namespace K7Test
