#pragma once

#include "model/xml/XmlText.h"

#include <QString>
#include <QStringList>

// Catalog records and placed devices carry name=value lines. These helpers
// read them the way every record's GetProperty does.

// The lines of a multi-line catalog text come from SplitLines (CR LF, LF or
// CR breaks), shared with the documents.

// Position of the first line whose name (the text before '=') equals the
// key without regard to case; -1 when none. Lines without '=' have no name.
int IndexOfName(const QStringList &lines, const QString &key);

// The value of the first line named key, or the default when no line has
// that name. A line present with an empty value yields the empty string.
QString MetadataValue(const QStringList &lines, const QString &key, const QString &defaultValue);

// The value as an integer; the default when missing or not a number.
int MetadataInteger(const QStringList &lines, const QString &key, int defaultValue);

// Sets the value of the line named key, appending the line when missing.
// The line found is rewritten in the key's spelling, so that a setting
// saved as "COM1.lnk05.parity" becomes "COM1.lnk05.Parity": still one line.
void SetMetadataValue(QStringList &lines, const QString &key, const QString &value);

// Renames the settings a device keeps per task, "enable" + the task's
// name, whole or after a channel's prefix ("in2.") and before a suffix
// (".count"), so that they follow the task to its new name; a line of the
// new name left by an earlier task of that name gives way. Nothing moves
// to or from the scan's own "enableScan". True when a line changed.
bool RenameTaskSettings(QStringList &lines, const QString &oldTask, const QString &newTask);
// Removes the settings a device keeps for the task (as RenameTaskSettings
// finds them), so that a task later given its name starts from none; the
// scan's own "enableScan" stays. True when a line went.
bool RemoveTaskSettings(QStringList &lines, const QString &task);

// Whether a ';'-separated option list holds the entry as a whole entry,
// compared without regard to case ("client=oem1" in "a;CLIENT=OEM1;b").
bool OptionsHoldEntry(const QString &options, const QString &entry);
