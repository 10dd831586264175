/*
 * Decides which variables get an initial-value record and writes those records in binary form.
 * Selection yields a flat list of pointers in which a variable comes before its members; the
 * writer then turns each pointer into an address relative to a base, followed by its encoded
 * bytes. Output parameters take their own path, through RETAIN copies that live as long as the
 * object holding them. The lists do not own what they point to, so the declarations or copies must
 * outlive their use.
 */
#include "build/driver/InitRecords.h"

#include "build/driver/BinWriter.h"
#include "model/iec/IECReferences.h"
#include "model/iec/ValueEncoding.h"
#include "model/pou/DataBlockLayout.h"
#include "model/pou/IECParameters.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

namespace {

// `stringCounts` lets a string member qualify without a value or attribute. It is off for
// structures inside an array, where a string needs one of the other reasons.
bool MemberHasRecord(const TIECReference &member, bool stringCounts)
{
    const TIECAttribute attribute = member.Attribute();
    return !member.InitialValue().isEmpty() || attribute == atbNonRetain || attribute == atbConstant ||
           (stringCounts && member.IsString());
}

bool ItselfHasRecord(const TIECReference &v, TRecordScope scope)
{
    const bool hasValue = !v.InitialValue().isEmpty();
    const bool array = v.VarType() == ivtArray;
    const TIECAttribute attribute = v.Attribute();
    if (hasValue || array || v.IsString())
        return true;
    // A local BOOL qualifies unless it is RETAIN, with or without a value. Other locals without a
    // value need NON_RETAIN, and a structure is then left to its members.
    if (scope == TRecordScope::Local)
        return (v.ElementaryDataType() == edtBool && attribute != atbRetain) ||
               (attribute == atbNonRetain && !v.IsStructure());
    // A global BOOL reaches this line only when it has no value, and then gets no record.
    return attribute == atbNonRetain && v.DataType()->Kind == dtkElementary && v.ElementaryDataType() != edtBool;
}

// Adds the variable itself if it qualifies, then looks at its members. A plain array with an
// initial value is covered by its own record, so its elements are skipped unless they are strings.
// For an array of structures the search goes one level deeper, to the fields of each element. A
// variable without a data type yields nothing.
void Select(TIECReference *v, TRecordScope scope, std::vector<TIECReference *> &out)
{
    if (!v->DataType())
        return;
    const bool array = v->VarType() == ivtArray;
    const bool structure = v->IsStructure();
    if (ItselfHasRecord(*v, scope))
        out.push_back(v);
    if ((array && !structure && (v->InitialValue().isEmpty() || v->IsString())) || (!array && structure)) {
        for (int i = 0; i < v->Members().Count(); ++i)
            if (MemberHasRecord(*v->GetMember(i), true))
                out.push_back(v->GetMember(i));
    } else if (array && structure) {
        for (int i = 0; i < v->Members().Count(); ++i) {
            TIECReference *element = v->GetMember(i);
            for (int j = 0; j < element->Members().Count(); ++j)
                if (MemberHasRecord(*element->GetMember(j), false))
                    out.push_back(element->GetMember(j));
        }
    }
}

} // namespace

std::vector<TIECReference *> SelectInitRecords(const TIECReferences &variables, TRecordScope scope, bool skipStrings)
{
    std::vector<TIECReference *> out;
    for (int i = 0; i < variables.Count(); ++i) {
        TIECReference *v = variables.GetItem(i);
        if (skipStrings && v->IsString())
            continue;
        Select(v, scope, out);
    }
    return out;
}

namespace {

void WriteRecordAt(TBinWriter &out, TController *controller, TIECReference *variable, int64_t address,
                   TRecordScope scope)
{
    const QByteArray bytes = EncodeInitialValue(*variable);
    // The address is signed and 64 bits wide, so a variable below its base shows up as negative
    // instead of wrapping to a large offset. With base 0x10000, address 0x10010 is written as 0x10
    // and 0x0FFFE is refused.
    if (address < 0 || address > 0xFFFF || bytes.size() > 0xFFFF)
        throw K7Exception(Format(_("Variable %s lies outside the 16-bit address range."), {variable->GetFullName()}));
    out.W16(uint32_t(address));
    out.W16(uint32_t(bytes.size()));
    out.Bytes(bytes);
    // The stored count leaves out the pad byte: three bytes of data are written with count 3 and
    // take 2 + 2 + 3 + 1 = 8 bytes, which keeps the next record at an even offset.
    if (bytes.size() % 2)
        out.W8(scope == TRecordScope::Local && variable->ElementaryDataType() == edtByte ? 0xFE : 0xFF);
    if (controller)
        controller->LogInitialization(variable, bytes, int(bytes.size()));
}

} // namespace

void WriteInitRecord(TBinWriter &out, TController *controller, TIECReference *variable, uint32_t base,
                     TRecordScope scope)
{
    WriteRecordAt(out, controller, variable, int64_t(variable->IOAddress()) - int64_t(base), scope);
}

void WriteInitRecord(TBinWriter &out, TController *controller, TIECReference *variable, const TDataBlockLayout &block,
                     TRecordScope scope)
{
    WriteRecordAt(out, controller, variable, int64_t(block.AddressOf(*variable)) - int64_t(block.DataBlockAddress()),
                  scope);
}

namespace {

// A RETAIN copy of a parameter at the address the block gives it, without
// initial value.
std::unique_ptr<TIECReference> RetainedCopy(const TIECReference &parameter, const TDataBlockLayout &block)
{
    auto copy = std::make_unique<TIECReference>();
    copy->SetName(parameter.Name());
    copy->SetDataType(parameter.DataType());
    copy->SetVarType(parameter.VarType());
    copy->SetVarLength(parameter.VarLength());
    copy->SetFirstIndex(parameter.FirstIndex());
    copy->SetLastIndex(parameter.LastIndex());
    copy->SetIOAddress(block.AddressOf(parameter));
    copy->SetAttribute(atbRetain);
    return copy;
}

// Adds just the string members, at one level; the caller picks the level that holds them.
void AddStringMembers(TIECReference *variable, std::vector<TIECReference *> &out)
{
    for (int i = 0; i < variable->Members().Count(); ++i)
        if (variable->GetMember(i)->IsString())
            out.push_back(variable->GetMember(i));
}

} // namespace

// Each output parameter with a data type gets a copy, but only arrays, strings and string members
// become records, so a plain INT output adds none. FRecords points into the copies; these are held
// by unique_ptr, so they stay in place while FCopies grows.
TOutputRecords::TOutputRecords(const TIECParameters &parameters, const TDataBlockLayout &block)
{
    for (int i = 0; i < parameters.Count(); ++i) {
        const TIECParameter *parameter = parameters.GetItem(i);
        if (!parameter->DataType() || parameter->Direction != dirOut)
            continue;
        FCopies.push_back(RetainedCopy(*parameter, block));
        TIECReference *copy = FCopies.back().get();
        const bool array = copy->VarType() == ivtArray;
        if (array || copy->IsString())
            FRecords.push_back(copy);
        if ((array && !copy->IsStructure()) || (!array && copy->IsStructure()))
            AddStringMembers(copy, FRecords);
        else if (array)
            for (int e = 0; e < copy->Members().Count(); ++e)
                AddStringMembers(copy->GetMember(e), FRecords);
    }
}

// Defined here because the header only forward-declares TIECReference, and unique_ptr needs the
// full type to delete the copies.
TOutputRecords::~TOutputRecords() = default;
