#include "model/pou/IECParameters.h"

#include "model/log/LogManager.h"
#include "model/xml/XmlText.h"

namespace {

int StringMembers(const TIECReference &owner)
{
    int count = 0;
    for (int i = 0; i < owner.Members().Count(); ++i)
        count += owner.GetMember(i)->IsString() ? 1 : 0;
    return count;
}

int RecordsOf(const TIECParameter &p)
{
    if (!p.DataType() || p.Direction != dirOut)
        return 0;
    const bool isArray = p.VarType() == ivtArray;
    int count = isArray || p.IsString() ? 1 : 0;
    if (isArray != p.IsStructure())
        count += StringMembers(p);
    if (isArray && p.IsStructure())
        for (int i = 0; i < p.Members().Count(); ++i)
            count += StringMembers(*p.GetMember(i));
    return count;
}

} // namespace

TIECParameter *TIECParameters::Add(const TParameterDeclaration &declaration)
{
    auto *parameter = static_cast<TIECParameter *>(TIECReferences::Add());
    parameter->SetProperties(declaration);
    return parameter;
}

int TIECParameters::GetParamTypeCount(TIECDirection direction) const
{
    int count = 0;
    for (int i = 0; i < Count(); ++i)
        count += GetItem(i)->Direction == direction ? 1 : 0;
    return count;
}

int TIECParameters::GetInitValuesQty() const
{
    int count = 0;
    for (int i = 0; i < Count(); ++i)
        count += RecordsOf(*GetItem(i));
    return count;
}

void TIECParameters::WriteItem(const TIECReference &item, QDomElement &variable) const
{
    const auto &p = static_cast<const TIECParameter &>(item);
    AppendTextElement(variable, QStringLiteral("name"), p.Name());
    AppendTextElement(variable, QStringLiteral("description"), p.Description);
    AppendTextElement(variable, QStringLiteral("data_type"), p.DataType() ? p.DataType()->Name : QString());
    AppendTextElement(variable, QStringLiteral("var_type"), QString::number(int(p.VarType())));
    AppendTextElement(variable, QStringLiteral("length"), QString::number(p.VarLength()));
    AppendTextElement(variable, QStringLiteral("first_index"), QString::number(p.FirstIndex()));
    AppendTextElement(variable, QStringLiteral("last_index"), QString::number(p.LastIndex()));
    AppendTextElement(variable, QStringLiteral("direction"), QString::number(int(p.Direction)));
    AppendTextElement(variable, QStringLiteral("attrib"), QString::number(int(p.Attribute())));
    AppendMemberElements(variable, p, false);
}

// The stored attribute is not read: the parameter grid offers none, so
// every parameter and member is NON RETAIN.
void TIECParameters::ReadItem(const QDomElement &e, const QString &)
{
    TParameterDeclaration d;
    d.Name = TextOr(e, QStringLiteral("name"), QStringLiteral("????"));
    d.Description = TextOr(e, QStringLiteral("description"));
    d.DataType = ReadVariableType(e, d.Name, false);
    d.VarType = IntOr(e, QStringLiteral("var_type"), 0) == int(ivtArray) ? ivtArray : ivtSingle;
    d.Length = IntOr(e, QStringLiteral("length"), 1);
    d.FirstIndex = IntOr(e, QStringLiteral("first_index"), 0);
    d.LastIndex = IntOr(e, QStringLiteral("last_index"), 0);
    const int direction = IntOr(e, QStringLiteral("direction"), int(dirIn));
    d.Direction = direction >= dirNone && direction <= dirOut ? TIECDirection(direction) : dirIn;
    d.Attribute = atbNonRetain;
    TIECParameter *parameter = Add(d);
    if (!parameter->DataType())
        return;
    const bool nested = parameter->VarType() == ivtArray && parameter->IsStructure();
    int i = 0;
    const QDomElement members = e.firstChildElement(QStringLiteral("members"));
    for (QDomElement m = members.firstChildElement(QStringLiteral("member"));
         !m.isNull() && i < parameter->Members().Count(); m = m.nextSiblingElement(QStringLiteral("member")), ++i) {
        TIECReference &member = *parameter->GetMember(i);
        if (!m.firstChildElement(QStringLiteral("description")).isNull())
            member.Description = m.firstChildElement(QStringLiteral("description")).text();
        if (!nested)
            continue;
        int j = 0;
        const QDomElement inner = m.firstChildElement(QStringLiteral("members"));
        for (QDomElement n = inner.firstChildElement(QStringLiteral("member"));
             !n.isNull() && j < member.Members().Count(); n = n.nextSiblingElement(QStringLiteral("member")), ++j) {
            TIECReference &field = *member.GetMember(j);
            if (!n.firstChildElement(QStringLiteral("description")).isNull())
                field.Description = n.firstChildElement(QStringLiteral("description")).text();
            if (!n.firstChildElement(QStringLiteral("initial_value")).isNull())
                field.SetInitialValue(n.firstChildElement(QStringLiteral("initial_value")).text());
        }
    }
}

QString TIECParameters::CorruptedMessage(const QString &prefix) const
{
    return prefix + QStringLiteral(" data corrupted.");
}
