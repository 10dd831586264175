/*
 * Registers itself as the script page service while it lives and opens script editors as tabs.
 */
#include "shell/ui/ScriptPages.h"

#include "comm/ui/FrmScriptEditor.h"
#include "model/app/SimulatorScript.h"
#include "shell/ui/PageArea.h"

#include <QPlainTextEdit>

TScriptPages::TScriptPages(TPageArea &pages) : FPages(pages)
{
    SetScriptPages(this);
}

TScriptPages::~TScriptPages()
{
    // Another instance may have registered since; its registration must stay.
    if (ScriptPages() == this)
        SetScriptPages(nullptr);
}

void TScriptPages::OpenScript(TController &controller, TSimulatorScript &script, const QString &text)
{
    auto *page = new TFrmScriptEditor(&controller, &script);
    page->LoadText(text);
    FPages.CreateTab(page);
    page->Memo()->setFocus();
}

void TScriptPages::ShowScript(TSimulatorScript &script)
{
    // A null or different form casts to nullptr, which ShowTabForm ignores.
    FPages.ShowTabForm(dynamic_cast<TFrmScriptEditor *>(script.Form));
}
