/*
 * Adds external variables to a POU's list and carries them to and from XML. Reading a record ends
 * in the same Add that other callers use, so both set the same properties.
 */
#include "model/pou/IECExternalVariables.h"

#include "model/log/LogManager.h"
#include "model/pou/VariableRecords.h"
#include "model/xml/XmlWriter.h"
#include "platform/Format.h"
#include "platform/Translate.h"

TIECExternalVariable *TIECExternalVariables::Add(const QString &name, TIECDataType *dataType,
                                                 const QString &description, TIECAttribute attribute)
{
    // The cast holds because CreateItem makes TIECExternalVariable items.
    auto *variable = static_cast<TIECExternalVariable *>(TIECReferences::Add());
    variable->SetProperties(name, dataType, description, attribute);
    return variable;
}

void TIECExternalVariables::WriteItem(const TIECReference &v, TXmlWriter &writer) const
{
    writer.Text(u"name", v.Name());
    writer.Text(u"description", v.Description);
    // A variable without a type writes an empty text instead of reading through null.
    writer.Text(u"data_type", v.DataType() ? QStringView(v.DataType()->Name) : QStringView());
    writer.Integer(u"attrib", int(v.Attribute()));
}

void TIECExternalVariables::ReadItem(const TVariableRecord &item, const QString &)
{
    const TXmlRecord &e = item.Fields;
    const QString name = TextOr(e, QLatin1StringView("name"), QStringLiteral("????"));
    TIECDataType *type = ReadVariableType(e, name, true);
    const int attribute = IntOr(e, QLatin1StringView("attrib"), int(atbNone));
    // An attribute outside atbNone to atbNonRetain becomes atbNone, so the enum cast sees known
    // values only.
    Add(name, type, TextOr(e, QLatin1StringView("description")),
        attribute >= atbNone && attribute <= atbNonRetain ? TIECAttribute(attribute) : atbNone);
}

QString TIECExternalVariables::CorruptedMessage(const QString &prefix) const
{
    return Format(_("%s data corrupted"), {prefix});
}
