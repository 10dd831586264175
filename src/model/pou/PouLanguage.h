#pragma once

#include <QString>

// The language of a POU; documents store the ordinal.
enum TPOULanguage { lagNone, lagLadder, lagBlockDiagram, lagSFC, lagST, lagIL };

// The inspector's text of a POU language (translated).
QString PouLanguageToText(TPOULanguage language);
