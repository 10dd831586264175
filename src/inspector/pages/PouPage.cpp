/*
 * Fills a read-only property page that describes a POU.
 */
#include "inspector/pages/PouPage.h"

#include "inspector/grid/PropertyPage.h"
#include "ladder/pou/POULadder.h"
#include "platform/Translate.h"

void BuildPOUProperties(TPOU &pou, TPropertyPage &page)
{
    TPropertyCategory &general = page.Add(_("General"));
    general.Add(TPropertyItemKind::Text, _("Name"), pou.Name()).SetReadOnly();
    general.Add(TPropertyItemKind::Text, _("Language"), PouLanguageToText(pou.Language())).SetReadOnly();
    // The cast finds ladder POUs by their class, not by the language shown above; other POUs get
    // no row for lines.
    if (const auto *ladder = dynamic_cast<const TPOULadder *>(&pou))
        general
            .Add(TPropertyItemKind::Text, _("Lines qty."), QString::number(ladder->Rungs.Count()),
                 QStringLiteral("linesQty"))
            .SetReadOnly();
}
