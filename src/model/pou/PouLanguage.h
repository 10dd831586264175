#pragma once

// The language of a POU; documents store the ordinal.
enum TPOULanguage { lagNone, lagLadder, lagBlockDiagram, lagSFC, lagST, lagIL };
