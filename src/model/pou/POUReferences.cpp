#include "model/pou/POUReferences.h"

#include "model/archive/Archive.h"
#include "model/archive/DamagedEntries.h"
#include "model/iec/IECDataTypes.h"
#include "model/library/Libraries.h"
#include "model/library/SystemLibraries.h"
#include "model/log/LogManager.h"
#include "model/xml/XmlText.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

QDomDocument TPOUReferences::BuildDocument() const
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("variables"));
    doc.appendChild(root);
    for (int i = 0; i < Count(); ++i) {
        QDomElement variable = doc.createElement(QStringLiteral("variable"));
        root.appendChild(variable);
        WriteItem(*GetItem(i), variable);
    }
    return doc;
}

QByteArray TPOUReferences::GetAsXmlStream() const
{
    return IndentedText(BuildDocument());
}

void TPOUReferences::GetAsXmlStream(const QString &entryName, bool keepOld, TArchive &archive)
{
    const QString &old = SerializedFileName();
    if (old.isEmpty() || old == entryName || keepOld)
        archive.SaveXml(BuildDocument(), entryName);
    else
        archive.SaveXml(BuildDocument(), entryName, old);
    SetSerializedFileName(entryName);
    ClearModified();
}

void TPOUReferences::SetFromXmlStream(const QByteArray &document, const QString &entryName, const QString &prefix)
{
    QDomDocument doc;
    const QDomElement root = ParseXml(document, doc) ? doc.documentElement() : QDomElement();
    if (root.tagName() != QLatin1String("variables")) {
        ReportDamagedEntry(CorruptedMessage(prefix));
        return;
    }
    if (ReadingSetsFileName())
        SetSerializedFileName(entryName);
    for (QDomElement variable = root.firstChildElement(); !variable.isNull(); variable = variable.nextSiblingElement())
        ReadItem(variable, prefix);
    ClearModified();
}

void TPOUReferences::SetFromXmlStream(const QString &entryName, TArchive &archive, const QString &prefix)
{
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

QString TextOr(const QDomElement &element, const QString &name, const QString &byDefault)
{
    const QString text = element.firstChildElement(name).text();
    return text.isEmpty() ? byDefault : text;
}

int IntOr(const QDomElement &element, const QString &name, int byDefault)
{
    bool ok = false;
    const int value = element.firstChildElement(name).text().trimmed().toInt(&ok);
    return ok ? value : byDefault;
}

TIECDataType *ReadVariableType(const QDomElement &item, const QString &variableName, bool translated)
{
    const QString typeName = TextOr(item, QStringLiteral("data_type"));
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

void AppendMember(QDomElement &parent, const TIECReference &member, bool withInitialValue)
{
    QDomElement element = parent.ownerDocument().createElement(QStringLiteral("member"));
    parent.appendChild(element);
    AppendTextElement(element, QStringLiteral("name"), member.Name());
    AppendTextElement(element, QStringLiteral("description"), member.Description);
    if (withInitialValue)
        AppendTextElement(element, QStringLiteral("initial_value"), member.InitialValue());
}

} // namespace

void AppendMemberElements(QDomElement &variable, const TIECReference &owner, bool withInitialValue)
{
    QDomElement members = variable.ownerDocument().createElement(QStringLiteral("members"));
    variable.appendChild(members);
    const bool nested = owner.VarType() == ivtArray && owner.IsStructure();
    for (int i = 0; i < owner.Members().Count(); ++i) {
        const TIECReference &member = *owner.GetMember(i);
        AppendMember(members, member, withInitialValue);
        if (!nested)
            continue;
        QDomElement element = members.lastChildElement(QStringLiteral("member"));
        QDomElement inner = variable.ownerDocument().createElement(QStringLiteral("members"));
        element.appendChild(inner);
        for (int j = 0; j < member.Members().Count(); ++j)
            AppendMember(inner, *member.GetMember(j), withInitialValue);
    }
}

void AppendShapeElements(QDomElement &variable, const TIECReference &r)
{
    AppendTextElement(variable, QStringLiteral("name"), r.Name());
    AppendTextElement(variable, QStringLiteral("description"), r.Description);
    AppendTextElement(variable, QStringLiteral("data_type"), r.DataType() ? r.DataType()->Name : QString());
    AppendTextElement(variable, QStringLiteral("var_type"), QString::number(int(r.VarType())));
    AppendTextElement(variable, QStringLiteral("length"), QString::number(r.VarLength()));
    AppendTextElement(variable, QStringLiteral("first_index"), QString::number(r.FirstIndex()));
    AppendTextElement(variable, QStringLiteral("last_index"), QString::number(r.LastIndex()));
}

TDeclaredShape ReadShape(const QDomElement &e)
{
    TDeclaredShape shape;
    shape.Name = TextOr(e, QStringLiteral("name"), QStringLiteral("????"));
    shape.Description = TextOr(e, QStringLiteral("description"));
    shape.DataType = ReadVariableType(e, shape.Name, false);
    shape.VarType = IntOr(e, QStringLiteral("var_type"), 0) == int(ivtArray) ? ivtArray : ivtSingle;
    shape.Length = IntOr(e, QStringLiteral("length"), 1);
    shape.FirstIndex = IntOr(e, QStringLiteral("first_index"), 0);
    shape.LastIndex = IntOr(e, QStringLiteral("last_index"), 0);
    return shape;
}
