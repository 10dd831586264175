/*
 * Manages formal parameters: adds them, counts them and carries them to and from XML. ReadItem
 * turns a record into a declaration, Add applies it and thereby builds the members, and only then
 * are the members' texts filled in by position.
 */
#include "model/pou/IECParameters.h"

#include "model/log/LogManager.h"
#include "model/pou/VariableRecords.h"
#include "model/xml/XmlWriter.h"

namespace {

// Looks at direct members only; callers go down a level themselves.
int StringMembers(const TIECReference &owner)
{
    int count = 0;
    for (int i = 0; i < owner.Members().Count(); ++i)
        count += owner.GetMember(i)->IsString() ? 1 : 0;
    return count;
}

// An output array of 5 STRINGs gives 1 + 5 = 6 records, a structure with 2 STRING fields gives 2,
// and an array of 3 such structures gives 1 + 3 * 2 = 7. Other directions and untyped parameters
// give 0.
int RecordsOf(const TIECParameter &p)
{
    if (!p.DataType() || p.Direction != dirOut)
        return 0;
    const bool isArray = p.VarType() == ivtArray;
    int count = isArray || p.IsString() ? 1 : 0;
    // True for an array or a structure but not for both: an array of structures has its strings
    // one level deeper, counted below.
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

void TIECParameters::WriteItem(const TIECReference &item, TXmlWriter &writer) const
{
    const auto &p = static_cast<const TIECParameter &>(item);
    WriteShapeElements(writer, p);
    writer.Integer(u"direction", int(p.Direction));
    writer.Integer(u"attrib", int(p.Attribute()));
    WriteMemberElements(writer, p, false);
}

// The stored attribute is not read: the parameter grid offers none, so
// every parameter and member is NON RETAIN.
void TIECParameters::ReadItem(const TVariableRecord &item, const QString &)
{
    const TXmlRecord &e = item.Fields;
    TParameterDeclaration d;
    static_cast<TDeclaredShape &>(d) = ReadShape(e);
    const int direction = IntOr(e, QLatin1StringView("direction"), int(dirIn));
    // An out-of-range direction falls back to dirIn before the cast.
    d.Direction = direction >= dirNone && direction <= dirOut ? TIECDirection(direction) : dirIn;
    d.Attribute = atbNonRetain;
    // Must precede the loops below, since the members they fill exist only once the shape is
    // applied.
    TIECParameter *parameter = Add(d);
    // The parameter stays in the list even when its type is unknown; only its members are skipped.
    if (!parameter->DataType())
        return;
    const bool nested = parameter->VarType() == ivtArray && parameter->IsStructure();
    const QLatin1StringView description("description");
    const QLatin1StringView initialValue("initial_value");
    // Members are matched by position and the shorter side ends the loop: 5 records for an array
    // of 3 fill three elements and ignore two.
    for (int i = 0; i < int(item.Members.size()) && i < parameter->Members().Count(); ++i) {
        const TMemberRecord &m = item.Members[size_t(i)];
        TIECReference &member = *parameter->GetMember(i);
        // An absent element leaves the member's present description alone; a stored empty one
        // replaces it.
        if (m.Fields.Has(description))
            member.Description = m.Fields.Text(description).toString();
        // Only an array of structures has fields below its elements.
        if (!nested)
            continue;
        for (int j = 0; j < int(m.Members.size()) && j < member.Members().Count(); ++j) {
            const TXmlRecord &n = m.Members[size_t(j)].Fields;
            TIECReference &field = *member.GetMember(j);
            if (n.Has(description))
                field.Description = n.Text(description).toString();
            if (n.Has(initialValue))
                field.SetInitialValue(n.Text(initialValue).toString());
        }
    }
}

QString TIECParameters::CorruptedMessage(const QString &prefix) const
{
    return prefix + QStringLiteral(" data corrupted.");
}
