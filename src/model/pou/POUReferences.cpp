/*
 * Saves and loads a unit's declaration lists as XML entries of the archive. The base class handles
 * the document, the entry name and the modified flag, while derived lists write and read the
 * single items through WriteItem and ReadItem. The free functions below are the building blocks
 * for such items: they read fields with defaults, resolve data types, and write and read the shape
 * and members of a variable. Damaged input is reported, kept aside or replaced by defaults where
 * possible, so that loading can go on.
 */
#include "model/pou/POUReferences.h"

#include "model/archive/Archive.h"
#include "model/archive/DamagedEntries.h"
#include "model/iec/IECDataTypes.h"
#include "model/library/Libraries.h"
#include "model/library/SystemLibraries.h"
#include "model/log/LogManager.h"
#include "model/pou/VariableRecords.h"
#include "model/xml/XmlWriter.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

QByteArray TPOUReferences::GetAsXmlStream() const
{
    TXmlWriter writer(false);
    writer.Start(u"variables");
    for (int i = 0; i < Count(); ++i) {
        writer.Start(u"variable");
        WriteItem(*GetItem(i), writer);
        writer.End();
    }
    return writer.Finish();
}

void TPOUReferences::GetAsXmlStream(const QString &entryName, bool keepOld, TArchive &archive)
{
    const QString &old = SerializedFileName();
    // The old entry name is passed on only when it exists, differs from the new one and need not
    // be kept; otherwise the document is simply saved under the new name.
    if (old.isEmpty() || old == entryName || keepOld)
        archive.SaveXml(GetAsXmlStream(), entryName);
    else
        archive.SaveXml(GetAsXmlStream(), entryName, old);
    // Stored only after the save, which still needs the old name. If the archive throws, the name
    // and the modified flag both stay as they were, so the list still counts as unsaved.
    SetSerializedFileName(entryName);
    ClearModified();
}

void TPOUReferences::SetFromXmlStream(const QByteArray &document, const QString &entryName, const QString &prefix)
{
    const std::unique_ptr<TVariablesRecord> record =
        TakeDocumentRecord<TVariablesRecord>(document, QLatin1StringView("variables"), ReadVariablesRecord);
    // A document that gives no record is reported and left at that: no item is read, and the entry
    // name and modified flag do not change.
    if (!record) {
        ReportDamagedEntry(CorruptedMessage(prefix));
        return;
    }
    if (ReadingSetsFileName())
        SetSerializedFileName(entryName);
    for (const TVariableRecord &variable : record->Variables)
        ReadItem(variable, prefix);
    // Comes last, so that changes made while the items were being read do not count as edits.
    ClearModified();
}

void TPOUReferences::SetFromXmlStream(const QString &entryName, TArchive &archive, const QString &prefix)
{
    // A missing entry is no error: the list simply stays as it is.
    if (!archive.FileExists(entryName))
        return;
    QByteArray document;
    try {
        document = archive.LoadXml(entryName);
    } catch (const K7Exception &) {
        // Skipped, but kept in the file as it is.
        if (SkipsUnreadableEntry()) {
            TDamagedEntries::Keep(entryName);
            return;
        }
        throw;
    }
    SetFromXmlStream(document, entryName, prefix);
}

TIECDataType *FindVariableType(const QString &name)
{
    return IECDataTypes().Find(name, QStringLiteral("Application"), Libraries());
}

// An element that is present but empty counts as missing and gives the default as well.
QString TextOr(const TXmlRecord &item, QLatin1StringView name, const QString &byDefault)
{
    const QStringView text = item.Text(name);
    return text.isEmpty() ? byDefault : text.toString();
}

// Blanks around the number are accepted. Text that is no number or does not fit an int, such as
// 99999999999, gives the default.
int IntOr(const TXmlRecord &item, QLatin1StringView name, int byDefault)
{
    bool ok = false;
    const int value = item.Text(name).trimmed().toInt(&ok);
    return ok ? value : byDefault;
}

TIECDataType *ReadVariableType(const TXmlRecord &item, const QString &variableName, bool translated)
{
    const QString typeName = TextOr(item, QLatin1StringView("data_type"));
    // No type name gives nullptr silently, while an unknown one gives nullptr with a message. The
    // result alone does not tell the two apart.
    if (typeName.isEmpty())
        return nullptr;
    TIECDataType *type = FindVariableType(typeName);
    if (!type)
        ShowMessageLine(translated
                            ? Format(_("Local variable %s has an unknown data type %s"), {variableName, typeName})
                            : QStringLiteral("Local variable ") + variableName +
                                  QStringLiteral(" has an unknown data type ") + typeName);
    return type;
}

namespace {

// The member's fields; the element stays open for what the caller adds.
void StartMember(TXmlWriter &writer, const TIECReference &member, bool withInitialValue)
{
    writer.Start(u"member");
    writer.Text(u"name", member.Name());
    writer.Text(u"description", member.Description);
    if (withInitialValue)
        writer.Text(u"initial_value", member.InitialValue());
}

} // namespace

void WriteMemberElements(TXmlWriter &writer, const TIECReference &owner, bool withInitialValue)
{
    writer.Start(u"members");
    // An array of structures needs a second level: its members are the array elements, and the
    // fields sit below each of them. An array of 3 structures with 2 fields gives 3 member
    // elements, each holding a members element with 2 more.
    const bool nested = owner.VarType() == ivtArray && owner.IsStructure();
    for (int i = 0; i < owner.Members().Count(); ++i) {
        const TIECReference &member = *owner.GetMember(i);
        // StartMember leaves its element open, so the nested members land inside it; the End at
        // the foot of the loop closes it.
        StartMember(writer, member, withInitialValue);
        if (nested) {
            writer.Start(u"members");
            for (int j = 0; j < member.Members().Count(); ++j) {
                StartMember(writer, *member.GetMember(j), withInitialValue);
                writer.End();
            }
            writer.End();
        }
        writer.End();
    }
    writer.End();
}

void WriteShapeElements(TXmlWriter &writer, const TIECReference &r)
{
    writer.Text(u"name", r.Name());
    writer.Text(u"description", r.Description);
    // A variable without a type gets an empty text, which ReadVariableType takes as no type
    // without a message.
    writer.Text(u"data_type", r.DataType() ? QStringView(r.DataType()->Name) : QStringView());
    writer.Integer(u"var_type", int(r.VarType()));
    writer.Integer(u"length", r.VarLength());
    writer.Integer(u"first_index", r.FirstIndex());
    writer.Integer(u"last_index", r.LastIndex());
}

TDeclaredShape ReadShape(const TXmlRecord &e)
{
    TDeclaredShape shape;
    // Read before the type, because the message about an unknown type quotes the name.
    shape.Name = TextOr(e, QLatin1StringView("name"), QStringLiteral("????"));
    shape.Description = TextOr(e, QLatin1StringView("description"));
    shape.DataType = ReadVariableType(e, shape.Name, false);
    // A value other than that of ivtArray, including a missing or unreadable one, is taken as a
    // single variable, so no undefined kind gets into the model.
    shape.VarType = IntOr(e, QLatin1StringView("var_type"), 0) == int(ivtArray) ? ivtArray : ivtSingle;
    shape.Length = IntOr(e, QLatin1StringView("length"), 1);
    shape.FirstIndex = IntOr(e, QLatin1StringView("first_index"), 0);
    shape.LastIndex = IntOr(e, QLatin1StringView("last_index"), 0);
    return shape;
}
