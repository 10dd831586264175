/*
 * Answers questions about a data type from its kind and name, keeps a structure's member list and
 * byte size in step, and stores the structure as an XML document. Elementary properties are not
 * kept in the object but looked up by name in the elementary type table. Adding, deleting and
 * reading members all end in RefreshSize, which recomputes the size and marks a structure
 * modified. Reading resolves member types through the global collection, so the types a structure
 * uses should be there before it is read.
 */
#include "model/iec/IECDataType.h"

#include "model/archive/Archive.h"
#include "model/archive/DamagedEntries.h"
#include "model/archive/SaveState.h"
#include "model/iec/Align.h"
#include "model/iec/ElementaryTypes.h"
#include "model/iec/IECDataTypes.h"
#include "model/log/LogManager.h"
#include "model/xml/ListDocument.h"
#include "model/xml/XmlWriter.h"
#include "platform/Translate.h"

#include <algorithm>

namespace {

// The kind is tested first, so a structure that happens to be named INT gets no elementary row. An
// unknown name becomes edtNone, for which the table has no row either, so callers must expect
// nullptr.
const TElementaryTypeNames *FindElementary(const TIECDataType &type)
{
    if (type.Kind != dtkElementary)
        return nullptr;
    return ElementaryTypeNames(ElementaryTypeOfIecName(type.Name));
}

} // namespace

// A member TAG of type STRING with length 20 gives "TAG (STRING[20])"; a member whose type was not
// resolved gives its name alone.
QString TIECDataTypeMember::ToString() const
{
    if (!DataType)
        return Name;
    return Name + QStringLiteral(" (") + TIECDataTypes::GetDefinitionString(DataType, VarLength) + QLatin1Char(')');
}

TElementaryDataType TIECDataType::ElementaryDataType() const
{
    const TElementaryTypeNames *entry = FindElementary(*this);
    return entry ? entry->Type : edtNone;
}

TGenericDataType TIECDataType::GenericDataType() const
{
    if (Kind != dtkGeneric)
        return gdtNone;
    if (Name == QLatin1String("ANY"))
        return gdtAny;
    if (Name == QLatin1String("ANY_NUM"))
        return gdtAnyNum;
    if (Name == QLatin1String("ANY_BIT"))
        return gdtAnyBit;
    if (Name == QLatin1String("ANY_DATE"))
        return gdtAnyDate;
    return gdtNone;
}

bool TIECDataType::IsPlotableDataType() const
{
    switch (ElementaryDataType()) {
    case edtBool:
    case edtInt:
    case edtUint:
    case edtDInt:
    case edtUDInt:
    case edtReal:
        return true;
    default:
        return false;
    }
}

QString TIECDataType::OPCName() const
{
    const TElementaryTypeNames *entry = FindElementary(*this);
    return entry ? QString::fromLatin1(entry->OpcName) : QString();
}

TIECDataTypeMember *TIECDataType::FindMember(const QString &name) const
{
    for (const auto &member : FMembers)
        if (member->Name == name)
            return member.get();
    return nullptr;
}

// Looks at the direct members only: a STRING inside a nested structure is not found.
bool TIECDataType::HasElementaryType(TElementaryDataType type) const
{
    return std::any_of(FMembers.begin(), FMembers.end(), [type](const auto &member) {
        return member->DataType && member->DataType->ElementaryDataType() == type;
    });
}

// Does not check for a duplicate name; FindMember would return the first of two. The type keeps
// ownership of the returned member, whose address stays the same when the list grows because each
// member is allocated on its own.
TIECDataTypeMember *TIECDataType::AddMember(const QString &name, TIECDataType *dataType, int length)
{
    auto member = std::make_unique<TIECDataTypeMember>();
    member->Name = name;
    member->DataType = dataType;
    member->VarLength = length;
    FMembers.push_back(std::move(member));
    Modified = true;
    RefreshSize();
    return FMembers.back().get();
}

// Destroys the member, so pointers to it dangle afterwards. A pointer that is not in the list
// changes nothing, not even Modified.
void TIECDataType::DeleteMember(TIECDataTypeMember *member)
{
    auto it = std::find_if(FMembers.begin(), FMembers.end(), [member](const auto &m) { return m.get() == member; });
    if (it == FMembers.end())
        return;
    FMembers.erase(it);
    Modified = true;
    RefreshSize();
}

bool TIECDataType::OwnsMember(const TIECDataTypeMember *member) const
{
    return std::any_of(FMembers.begin(), FMembers.end(), [member](const auto &m) { return m.get() == member; });
}

// Takes the lowest free number: with MEMBER_1 and MEMBER_3 present the result is MEMBER_2.
QString TIECDataType::NextFreeNameMember() const
{
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("MEMBER_%1").arg(n);
        if (!FindMember(name))
            return name;
    }
}

// Places the members one after another and rounds the end up to 4. BOOL, INT and STRING[10] go to
// offsets 0, 2 and 4; the string takes 14 bytes, the end is 18 and Size becomes 20.
void TIECDataType::RefreshSize()
{
    if (Kind != dtkUserDefined)
        return;
    uint32_t offset = 0;
    for (const auto &member : FMembers) {
        // A member of unresolved type takes no space, so the size grows once its type is known and
        // the size is refreshed.
        if (!member->DataType)
            continue;
        const bool isString = member->DataType->ElementaryDataType() == edtString;
        const bool isStructure = member->DataType->Kind == dtkUserDefined;
        // The size of a nested structure is taken as it stands, so an inner structure must be
        // refreshed before those that contain it.
        const uint32_t size = isString ? uint32_t(member->VarLength + 4) : uint32_t(member->DataType->Size);
        const uint32_t alignment = (isString || isStructure) ? 4 : std::min<uint32_t>(size, 4);
        offset = AlignTo(offset, alignment) + size;
    }
    Size = int(AlignTo4(offset));
    // Set even if the size has not changed, which also leaves a structure modified after
    // SetFromXmlStream.
    Modified = true;
}

QByteArray TIECDataType::BuildDocument() const
{
    TXmlWriter writer(false);
    writer.Start(u"data_type");
    writer.Text(u"name", Name);
    writer.Integer(u"kind", int(Kind));
    writer.Integer(u"size", Size);
    writer.Text(u"identifier", Identifier);
    writer.Text(u"location", LocationName);
    writer.Integer(u"scope", int(Scope));
    writer.Start(u"members");
    for (const auto &member : FMembers) {
        writer.Start(u"member");
        writer.Text(u"name", member->Name);
        writer.Integer(u"length", member->VarLength);
        writer.Text(u"data_type", member->DataType ? member->DataType->Name : member->UnknownTypeName);
        writer.End();
    }
    // The members list and the root element are still open here; no End is written for them before
    // Finish.
    return writer.Finish();
}

QByteArray TIECDataType::GetAsXmlStream() const
{
    return BuildDocument();
}

void TIECDataType::GetAsXmlStream(const QString &entryName, TArchive &archive, const TSaveState &context)
{
    if (!context.Needed(Modified) && FFileName == entryName)
        return;
    // FFileName still holds the previous entry name and tells the archive which entry to replace,
    // so it may be overwritten only after the save.
    if (!FFileName.isEmpty() && FFileName != entryName)
        archive.SaveXml(BuildDocument(), entryName, FFileName);
    else
        archive.SaveXml(BuildDocument(), entryName);
    Modified = false;
    FFileName = entryName;
}

void TIECDataType::SetFromXmlStream(const QString &entryName, TArchive &archive, const QString &prefix)
{
    // A missing entry reads like a damaged one: reported, the type kept.
    SetFromXmlStream(archive.FileExists(entryName) ? archive.LoadXml(entryName) : QByteArray(), entryName, prefix);
}

namespace {

constexpr QLatin1StringView TypeFields[] = {QLatin1StringView("name"), QLatin1StringView("kind"),
                                            QLatin1StringView("size")};
constexpr QLatin1StringView TypeMemberFields[] = {QLatin1StringView("name"), QLatin1StringView("length"),
                                                  QLatin1StringView("data_type")};

} // namespace

// Returns before any field is touched if the document cannot be read. Identifier, location and
// scope are written by BuildDocument but not taken from the document: they keep the values the
// type already has. Pointers to the former members are invalid after a successful read.
void TIECDataType::SetFromXmlStream(const QByteArray &document, const QString &entryName, const QString &prefix)
{
    TListDocument read;
    if (!read.Read(document, QLatin1StringView("data_type"), TypeFields, QLatin1StringView("members"),
                   TypeMemberFields)) {
        // The reader messages are joined from untranslated pieces.
        ReportDamagedEntry(prefix + QStringLiteral(" Application data corrupted."));
        return;
    }
    FFileName = entryName;
    const TXmlRecord &root = read.Fields();
    if (root.Has(QLatin1StringView("name")))
        Name = root.Text(QLatin1StringView("name")).toString();
    bool ok = false;
    const int kindValue = root.Text(QLatin1StringView("kind")).toInt(&ok);
    // A number outside 0 to 3 is no TDataTypeKind and leaves the present kind in place.
    if (ok && kindValue >= dtkUnknown && kindValue <= dtkUserDefined)
        Kind = TDataTypeKind(kindValue);
    // Counts only for types that are not structures; for a structure RefreshSize replaces it at
    // the end.
    const int size = root.Text(QLatin1StringView("size")).toInt(&ok);
    if (ok)
        Size = size;
    FMembers.clear();
    for (const TXmlRecord &element : read.Items()) {
        auto member = std::make_unique<TIECDataTypeMember>();
        member->Name = element.Text(QLatin1StringView("name")).toString();
        member->VarLength = element.Text(QLatin1StringView("length")).toInt();
        const QString typeName = element.Text(QLatin1StringView("data_type")).toString();
        // Searches by name alone, whatever library or application the type belongs to. A type
        // added to the collection later is unknown at this point, and only its name is kept.
        member->DataType = IECDataTypes().Find(typeName);
        if (!member->DataType)
            member->UnknownTypeName = typeName;
        FMembers.push_back(std::move(member));
    }
    RefreshSize();
}

// The result is 64 bits wide because 4294967295 does not fit a signed 32-bit integer. A null type
// gives 0.
qint64 MaxValueOfType(const TIECDataType *type)
{
    switch (type ? type->ElementaryDataType() : edtNone) {
    case edtInt:
        return 32767;
    case edtUint:
    case edtWord:
        return 65535;
    case edtDInt:
        return 2147483647;
    case edtUDInt:
    case edtDWord:
        return 4294967295LL;
    default:
        return 0;
    }
}
