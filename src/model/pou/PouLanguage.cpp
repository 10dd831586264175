/*
 * Looks up a language's display text in a fixed table of enum and text pairs.
 */
#include "model/pou/PouLanguage.h"

#include "model/services/EnumTexts.h"

namespace {

// lagNone has no row here, so it gets the "Unknown" fallback passed to EnumToText.
const TEnumText<TPOULanguage> LanguageTexts[] = {{lagLadder, N_("Ladder")},
                                                 {lagBlockDiagram, N_("Block Diagram")},
                                                 {lagSFC, N_("SFC")},
                                                 {lagST, N_("Structured Text")},
                                                 {lagIL, N_("Instruction List")}};

} // namespace

QString PouLanguageToText(TPOULanguage language)
{
    return EnumToText(LanguageTexts, language, _("Unknown"));
}
