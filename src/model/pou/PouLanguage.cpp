#include "model/pou/PouLanguage.h"

#include "platform/Translate.h"

QString PouLanguageToText(TPOULanguage language)
{
    switch (language) {
    case lagLadder:
        return _("Ladder");
    case lagBlockDiagram:
        return _("Block Diagram");
    case lagSFC:
        return _("SFC");
    case lagST:
        return _("Structured Text");
    case lagIL:
        return _("Instruction List");
    default:
        return _("Unknown");
    }
}
