/*
 * Manages a POU's local variables: adds them, counts their initial-value records and carries them
 * to and from XML. Reading settles the variable's attribute first, adds the variable so that its
 * members exist, and then hands that attribute down to them. The record count depends on those
 * attributes as well as on the initial values.
 */
#include "model/pou/IECVariables.h"

#include "model/log/LogManager.h"
#include "model/pou/VariableRecords.h"
#include "model/xml/XmlWriter.h"

namespace {

// A member without a value counts only when it is NON RETAIN or CONSTANT.
bool CountsAsInitialised(const TIECReference &member)
{
    const TIECAttribute attribute = member.Attribute();
    return !member.InitialValue().isEmpty() || attribute == atbNonRetain || attribute == atbConstant;
}

int RecordsOf(const TIECVariable &v)
{
    // Without a type there is nothing to count, and the type queries below are not reached.
    if (!v.DataType())
        return 0;
    const bool isArray = v.VarType() == ivtArray;
    const bool isStructure = v.IsStructure();
    const bool hasValue = !v.InitialValue().isEmpty();
    const TIECAttribute attribute = v.Attribute();
    int count = 0;
    // The variable's own record: a RETAIN INT without a value has none, while a BOOL has one
    // unless it is RETAIN. A structure is not counted for being NON RETAIN, as its members are
    // counted below.
    if (hasValue || isArray || v.IsString() || (v.ElementaryDataType() == edtBool && attribute != atbRetain) ||
        (attribute == atbNonRetain && !isStructure))
        ++count;
    // An array with its own value needs no element records unless it holds strings. Without one,
    // an array of 10 NON RETAIN INTs gives 1 + 10 = 11; 4 STRINGs give 1 + 4 = 5 with or without a
    // value.
    if ((isArray && !isStructure && (!hasValue || v.IsString())) || (!isArray && isStructure))
        for (int i = 0; i < v.Members().Count(); ++i) {
            const TIECReference &member = *v.GetMember(i);
            count += CountsAsInitialised(member) || member.IsString() ? 1 : 0;
        }
    // Here the fields of each element count: 3 structures with 2 NON RETAIN fields give 1 + 3 * 2
    // = 7.
    if (isArray && isStructure)
        for (int i = 0; i < v.Members().Count(); ++i) {
            const TIECReference &element = *v.GetMember(i);
            for (int j = 0; j < element.Members().Count(); ++j)
                count += CountsAsInitialised(*element.GetMember(j)) ? 1 : 0;
        }
    return count;
}

void ReadMember(const TXmlRecord &element, TIECReference &member, TIECAttribute attribute)
{
    // The member takes its owner's attribute whatever its record holds, while the texts below
    // change only when stored.
    member.SetAttribute(attribute);
    if (element.Has(QLatin1StringView("description")))
        member.Description = element.Text(QLatin1StringView("description")).toString();
    if (element.Has(QLatin1StringView("initial_value")))
        member.SetInitialValue(element.Text(QLatin1StringView("initial_value")).toString());
}

// The i-th `member` goes to the i-th member; extra ones are ignored.
void ReadMembers(const std::vector<TMemberRecord> &members, TIECReference &owner, TIECAttribute attribute, bool nested)
{
    for (int i = 0; i < int(members.size()) && i < owner.Members().Count(); ++i) {
        TIECReference &member = *owner.GetMember(i);
        ReadMember(members[size_t(i)].Fields, member, attribute);
        // Passing false ends the descent after one more level: array element, then its fields.
        if (nested)
            ReadMembers(members[size_t(i)].Members, member, attribute, false);
    }
}

} // namespace

TIECVariable *TIECVariables::Add(const TVariableDeclaration &declaration)
{
    auto *variable = static_cast<TIECVariable *>(TIECReferences::Add());
    // Uses Assign rather than SetProperties, so a text longer than the declared length stays
    // whole.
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

void TIECVariables::ReadItem(const TVariableRecord &item, const QString &)
{
    const TXmlRecord &e = item.Fields;
    TVariableDeclaration d;
    static_cast<TDeclaredShape &>(d) = ReadShape(e);
    d.InitialValue = TextOr(e, QLatin1StringView("initial_value"));
    const int attribute = IntOr(e, QLatin1StringView("attrib"), int(atbNone));
    d.Attribute = attribute >= atbNone && attribute <= atbNonRetain ? TIECAttribute(attribute) : atbNone;
    // A typed variable does not keep atbNone, whether stored, missing or out of range: an INT with
    // the value "5" becomes NON RETAIN, an INT without a value RETAIN, and a BOOL NON RETAIN
    // either way.
    if (d.Attribute == atbNone && d.DataType)
        d.Attribute =
            d.DataType->ElementaryDataType() == edtBool || !d.InitialValue.isEmpty() ? atbNonRetain : atbRetain;
    // Anything but the stored number of vltGlobal reads as local.
    d.LocationType = IntOr(e, QLatin1StringView("location"), int(vltLocal)) == int(vltGlobal) ? vltGlobal : vltLocal;
    // No address is taken from the record; the variable starts with 0xFFFFFFFF instead of the
    // declaration's default 0.
    d.Address = uint32_t(-1);
    TIECVariable *variable = Add(d);
    // Passes on the attribute as settled above, not the stored one, so that members and variable
    // agree.
    if (variable->DataType())
        ReadMembers(item.Members, *variable, variable->Attribute(),
                    variable->VarType() == ivtArray && variable->IsStructure());
}

QString TIECVariables::CorruptedMessage(const QString &prefix) const
{
    return prefix + QStringLiteral(" data corrupted.");
}
