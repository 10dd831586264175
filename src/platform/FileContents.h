#pragma once

#include <QByteArray>
#include <QString>

// Whether a file already holds given bytes. A settings file rewritten at
// every start with the bytes it holds costs a synced write and a rename
// each time (tens of milliseconds on a busy disk) and changes nothing:
// such writes are skipped.

// True when the file exists and holds exactly these bytes.
bool FileHolds(const QString &fileName, const QByteArray &bytes);

// True when both files exist and hold the same bytes.
bool FilesHoldSameBytes(const QString &first, const QString &second);
