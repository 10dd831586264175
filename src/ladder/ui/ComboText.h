#pragma once

#include <QString>

class QComboBox;

// The text an editable combo box holds for its caller. While the line
// edit shows an inline completion (the completed part selected), a typed
// text that is itself an entry of the list wins over the completer's first
// match: "TIME" stays TIME, not TIME_OF_DAY.
QString ComboText(const QComboBox &combo);
