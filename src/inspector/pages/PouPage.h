#pragma once

class TPOU;
class TPropertyPage;

// What a POU is: its name, language and, for ladder, its number of rungs.
// Nothing edits.
void BuildPOUProperties(TPOU &pou, TPropertyPage &page);
