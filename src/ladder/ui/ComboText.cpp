/*
 * Separates what the user typed in a combo box from what inline completion added.
 */
#include "ladder/ui/ComboText.h"

#include <QComboBox>
#include <QLineEdit>

QString ComboText(const QComboBox &combo)
{
    const QString text = combo.currentText();
    const QLineEdit *edit = combo.lineEdit();
    if (!edit || !edit->hasSelectedText() || edit->selectionEnd() != text.size())
        return text;
    // MatchFixedString ignores case, so typing "time" gives the list's own spelling, "TIME".
    const int typed = combo.findText(text.left(edit->selectionStart()), Qt::MatchFixedString);
    return typed >= 0 ? combo.itemText(typed) : text;
}
