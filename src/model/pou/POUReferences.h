#pragma once

#include "model/iec/IECReferences.h"
#include "model/pou/DeclaredShape.h"

#include <QByteArray>

class TArchive;
class TXmlRecord;
class TXmlWriter;
struct TVariableRecord;

// A POU's collection of declared items that is stored as one document of
// the project archive: root `variables`, one `variable` per item.
class TPOUReferences : public TIECReferences {
public:
    // Moves an item to another position of the collection.
    void MoveReference(int from, int to) { Move(from, to); }
    // The document, indented.
    QByteArray GetAsXmlStream() const;
    // Writes the document under the entry name; the entry last written is
    // replaced unless keepOld is set (another POU now bears the old name).
    void GetAsXmlStream(const QString &entryName, bool keepOld, TArchive &archive);
    // Reads the document; a wrong root is reported in the message window with
    // the prefix, and the collection stays as it was.
    void SetFromXmlStream(const QByteArray &document, const QString &entryName, const QString &prefix);
    // Reads the entry when the archive holds it.
    void SetFromXmlStream(const QString &entryName, TArchive &archive, const QString &prefix);

protected:
    // Writes the fields of the item's open `variable` element.
    virtual void WriteItem(const TIECReference &item, TXmlWriter &writer) const = 0;
    virtual void ReadItem(const TVariableRecord &variable, const QString &prefix) = 0;
    // The message line of a wrong root.
    virtual QString CorruptedMessage(const QString &prefix) const = 0;
    // Whether reading records the entry name as the one last written.
    virtual bool ReadingSetsFileName() const { return false; }
    // Whether an entry the archive cannot hand out is skipped silently.
    virtual bool SkipsUnreadableEntry() const { return false; }
};

// The data type of a stored name as the application sees it: its own types
// and those of the loaded libraries; nullptr when unknown.
TIECDataType *FindVariableType(const QString &name);
// The child's text, or the default when it is missing or empty.
QString TextOr(const TXmlRecord &item, QLatin1StringView name, const QString &byDefault = QString());
int IntOr(const TXmlRecord &item, QLatin1StringView name, int byDefault);
// The type named by the item's `data_type`; an unknown name is reported in
// the message window (the locals' and parameters' line is joined from
// untranslated pieces, the externals' is translated).
TIECDataType *ReadVariableType(const TXmlRecord &item, const QString &variableName, bool translated);
// Writes name, description, data_type, var_type, length, first_index and
// last_index; reads them back with the readers' defaults.
void WriteShapeElements(TXmlWriter &writer, const TIECReference &reference);
TDeclaredShape ReadShape(const TXmlRecord &variable);
// Writes `members` with one `member` per element or structure member (name,
// description and, when asked, initial value); the elements of an array of
// structures hold their own members the same way.
void WriteMemberElements(TXmlWriter &writer, const TIECReference &owner, bool withInitialValue);
