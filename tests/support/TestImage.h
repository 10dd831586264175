#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A small controller image laid out as a build lays one out: main table,
// hardware table with a rack section, global initial values, project name
// block and file table. Enough for the simulator to boot.
namespace K7Test {

struct TImageFile {
    quint16 status = 0;
    quint32 dataAddress = 0;
    quint32 dataSize = 0;
};

struct TImageGlobal {
    quint16 address = 0;
    QByteArray value;
};

struct TImageRackRecord {
    quint8 type = 0, variant = 0, chassis = 1, slot = 0;
};

struct TTestImage {
    QString projectName = QStringLiteral("Line 4 packer");
    QList<TImageFile> files;
    QList<TImageGlobal> globals;
    QList<TImageRackRecord> rack;

    QByteArray Bytes() const;
};

} // namespace K7Test
