#include "model/pou/IECVariables.h"

#include "model/log/LogManager.h"
#include "model/xml/XmlText.h"
#include "model/xml/XmlWriter.h"

namespace {

bool CountsAsInitialised(const TIECReference &member)
{
    const TIECAttribute attribute = member.Attribute();
    return !member.InitialValue().isEmpty() || attribute == atbNonRetain || attribute == atbConstant;
}

int RecordsOf(const TIECVariable &v)
{
    if (!v.DataType())
        return 0;
    const bool isArray = v.VarType() == ivtArray;
    const bool isStructure = v.IsStructure();
    const bool hasValue = !v.InitialValue().isEmpty();
    const TIECAttribute attribute = v.Attribute();
    int count = 0;
    if (hasValue || isArray || v.IsString() || (v.ElementaryDataType() == edtBool && attribute != atbRetain) ||
        (attribute == atbNonRetain && !isStructure))
        ++count;
    if ((isArray && !isStructure && (!hasValue || v.IsString())) || (!isArray && isStructure))
        for (int i = 0; i < v.Members().Count(); ++i) {
            const TIECReference &member = *v.GetMember(i);
            count += CountsAsInitialised(member) || member.IsString() ? 1 : 0;
        }
    if (isArray && isStructure)
        for (int i = 0; i < v.Members().Count(); ++i) {
            const TIECReference &element = *v.GetMember(i);
            for (int j = 0; j < element.Members().Count(); ++j)
                count += CountsAsInitialised(*element.GetMember(j)) ? 1 : 0;
        }
    return count;
}

void ReadMember(const QDomElement &element, TIECReference &member, TIECAttribute attribute)
{
    member.SetAttribute(attribute);
    if (!element.firstChildElement(QStringLiteral("description")).isNull())
        member.Description = element.firstChildElement(QStringLiteral("description")).text();
    if (!element.firstChildElement(QStringLiteral("initial_value")).isNull())
        member.SetInitialValue(element.firstChildElement(QStringLiteral("initial_value")).text());
}

// The i-th `member` goes to the i-th member; extra ones are ignored.
void ReadMembers(const QDomElement &members, TIECReference &owner, TIECAttribute attribute, bool nested)
{
    int i = 0;
    for (QDomElement element = members.firstChildElement(QStringLiteral("member"));
         !element.isNull() && i < owner.Members().Count();
         element = element.nextSiblingElement(QStringLiteral("member")), ++i) {
        TIECReference &member = *owner.GetMember(i);
        ReadMember(element, member, attribute);
        if (nested)
            ReadMembers(element.firstChildElement(QStringLiteral("members")), member, attribute, false);
    }
}

} // namespace

TIECVariable *TIECVariables::Add(const TVariableDeclaration &declaration)
{
    auto *variable = static_cast<TIECVariable *>(TIECReferences::Add());
    variable->Assign(declaration);
    variable->IsNew = false;
    return variable;
}

int TIECVariables::GetInitValuesQty() const
{
    int count = 0;
    for (int i = 0; i < Count(); ++i)
        count += RecordsOf(*GetItem(i));
    return count;
}

void TIECVariables::WriteItem(const TIECReference &item, TXmlWriter &writer) const
{
    const auto &v = static_cast<const TIECVariable &>(item);
    WriteShapeElements(writer, v);
    writer.Integer(u"location", int(v.LocationType));
    writer.Integer(u"attrib", int(v.Attribute()));
    writer.Text(u"initial_value", v.InitialValue());
    WriteMemberElements(writer, v, true);
}

void TIECVariables::ReadItem(const QDomElement &e, const QString &)
{
    TVariableDeclaration d;
    static_cast<TDeclaredShape &>(d) = ReadShape(e);
    d.InitialValue = TextOr(e, QStringLiteral("initial_value"));
    const int attribute = IntOr(e, QStringLiteral("attrib"), int(atbNone));
    d.Attribute = attribute >= atbNone && attribute <= atbNonRetain ? TIECAttribute(attribute) : atbNone;
    if (d.Attribute == atbNone && d.DataType)
        d.Attribute =
            d.DataType->ElementaryDataType() == edtBool || !d.InitialValue.isEmpty() ? atbNonRetain : atbRetain;
    d.LocationType = IntOr(e, QStringLiteral("location"), int(vltLocal)) == int(vltGlobal) ? vltGlobal : vltLocal;
    d.Address = uint32_t(-1);
    TIECVariable *variable = Add(d);
    if (variable->DataType())
        ReadMembers(e.firstChildElement(QStringLiteral("members")), *variable, variable->Attribute(),
                    variable->VarType() == ivtArray && variable->IsStructure());
}

QString TIECVariables::CorruptedMessage(const QString &prefix) const
{
    return prefix + QStringLiteral(" data corrupted.");
}
