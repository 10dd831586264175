#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace K7Test {

// What a user would find cut off in a shown window: a caption, check box,
// button or field narrower or lower than its text needs, a control
// reaching past the window's edge, or two such controls lying over each
// other. One line per fault, naming the
// control's class, object name and text.
QStringList ClippedControls(const QWidget &window);

// Presses Esc in the shown dialog: true when that closed it as Cancel.
bool EscapeCancels(QDialog &dialog);

// Presses Enter in the shown dialog where it put the keyboard: true when
// that pressed the button of that caption (its shortcut mark aside). The
// button does nothing else: the dialog is for throwing away afterwards.
bool EnterPresses(QDialog &dialog, const QString &caption);

} // namespace K7Test
