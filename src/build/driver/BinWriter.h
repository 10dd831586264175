#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <initializer_list>

// Little-endian bytes of a build output, assembled in memory and written in
// one piece, so that a failed build never leaves half a table behind.
class TBinWriter {
public:
    void W8(uint32_t value) { FBytes.append(char(value & 0xFF)); }
    void W16(uint32_t value) { Put(value, 2); }
    void W32(uint32_t value) { Put(value, 4); }
    void Bytes(const QByteArray &bytes) { FBytes.append(bytes); }
    // Room for `size` bytes in all, so that the words written up to there
    // grow nothing.
    void Reserve(int size) { FBytes.reserve(size); }
    // Overwrites a word already written.
    void PutW16(int offset, uint32_t value);
    void PutW32(int offset, uint32_t value);
    int Size() const { return int(FBytes.size()); }
    const QByteArray &Data() const { return FBytes; }
    QByteArray &Data() { return FBytes; }

private:
    // The low `count` bytes of `value`, low byte first, written in place:
    // appending byte by byte costs several times as much, and the tables
    // of a build are thousands of words.
    void Put(uint32_t value, int count)
    {
        const qsizetype at = FBytes.size();
        FBytes.resize(at + count);
        char *bytes = FBytes.data() + at;
        for (int i = 0; i < count; ++i, value >>= 8)
            bytes[i] = char(value & 0xFF);
    }

    QByteArray FBytes;
};

// Writes the whole file, replacing it, after making its folder; raises
// K7Exception naming the file when it cannot be written. A writer of many
// files keeps the last folder made in `madeFolder`: a file in that same
// folder goes without making it again. The file's bytes are `pieces` one
// after the other (a header before a body needs no copy of the body).
void WriteBinFile(const QString &fileName, const QByteArray &bytes, QString *madeFolder = nullptr);
void WriteBinFile(const QString &fileName, std::initializer_list<QByteArrayView> pieces);
// Makes the file's folder (as WriteBinFile) and opens the file for writing,
// created or emptied; the descriptor, or -1 when it cannot be opened.
int OpenBinFile(const QString &fileName, QString *madeFolder = nullptr);
// The file's name as the file system takes it: the 8-bit encoding, where a
// name in ASCII, as a build's are, is its own.
QByteArray NativeFileName(const QString &fileName);
// Writes all the bytes at the descriptor's place; false at the first error.
bool WriteWhole(int fd, QByteArrayView bytes);
// Writes the pieces to the open descriptor `fd` and closes it; raises
// K7Exception naming `fileName` when a step fails (also when `fd` is -1,
// an open that failed).
void WriteAndClose(int fd, std::initializer_list<QByteArrayView> pieces, const QString &fileName);
// Text outputs of the build: Windows-1252, CR LF after every line.
QByteArray TextLinesBytes(const QStringList &lines);
// Reads a little-endian word of a byte array (0 past its end).
uint32_t ReadW16(const QByteArray &bytes, int offset);
uint32_t ReadW32(const QByteArray &bytes, int offset);
