/*
 * Makes ladder editors as pages and passes show and close requests on to the page area. It is
 * registered as the ladder windows while it exists, and on destruction withdraws only if it is
 * still the registered one.
 */
#include "shell/ui/LadderPages.h"

#include "ladder/ui/FrmLadder.h"
#include "shell/ui/PageArea.h"

TLadderPages::TLadderPages(TPageArea &pages) : FPages(pages)
{
    SetLadderWindows(this);
}

TLadderPages::~TLadderPages()
{
    if (LadderWindows() == this)
        SetLadderWindows(nullptr);
}

ILadderEditorView *TLadderPages::CreateTab(TPOULadder &pou)
{
    auto *form = new TFrmLadder(pou);
    QObject::connect(form, &TFrmLadder::EditStateChanged, form, [this] {
        // The callback is looked up at each signal, so it may be set after the editor was opened.
        if (OnEditStateChanged)
            OnEditStateChanged();
    });
    FPages.CreateTab(form);
    return form;
}

void TLadderPages::ShowTabForm(ILadderEditorView &view)
{
    FPages.ShowTabForm(static_cast<TFrmLadder *>(&view));
}

void TLadderPages::CloseTabForm(ILadderEditorView &view)
{
    FPages.CloseTabForm(static_cast<TFrmLadder *>(&view));
}

ILadderEditorView *TLadderPages::ActiveView() const
{
    // Gives nullptr when the active page is not a ladder editor.
    return qobject_cast<TFrmLadder *>(FPages.ActiveForm());
}
