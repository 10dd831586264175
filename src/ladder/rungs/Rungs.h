#pragma once

#include "ladder/rungs/Rung.h"

#include <QByteArray>
#include <memory>
#include <vector>

class TArchive;
class TSaveState;

// The rungs of a ladder POU, stored as its code document (root `rungs`).
class TRungs {
public:
    int Count() const { return int(FItems.size()); }
    TRung *Items(int index) const { return FItems.at(size_t(index)).get(); }
    int IndexOf(const TRung *rung) const;
    TRung *Add();
    TRung *Insert(int index);
    void Delete(int index);
    // Moves the rung at `from` to position `to` (both clamped).
    void Move(int from, int to);
    void Clear() { FItems.clear(); }
    // Appends a copy of the rung (which is renumbered first).
    TRung *Clone(TRung &source);

    // The archive entry the code was last read from or written to.
    const QString &SerializedFileName() const { return FFileName; }
    void SetSerializedFileName(const QString &name) { FFileName = name; }

    // The document, indented; renumbers every rung.
    QByteArray GetAsXmlStream();
    // Writes the document under the entry name; the entry last written is
    // removed when the name changed, unless keepOld is set.
    void GetAsXmlStream(const QString &entryName, bool keepOld, TArchive &archive);
    // Appends the rungs of the document; a wrong root is reported in the
    // message window with the prefix and changes nothing. The context hears
    // of function blocks that had no GUID.
    void SetFromXmlStream(const QByteArray &document, const QString &entryName, const QString &prefix,
                          TSaveState &context);
    void SetFromXmlStream(const QString &entryName, TArchive &archive, const QString &prefix, TSaveState &context);

private:
    std::vector<std::unique_ptr<TRung>> FItems;
    QString FFileName;
};
