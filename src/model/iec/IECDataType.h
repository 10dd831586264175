#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class TArchive;
class TSaveState;
class TIECDataType;

// Ordinals are stored in documents: never reorder.
enum TDataTypeKind { dtkUnknown, dtkGeneric, dtkElementary, dtkUserDefined };

enum TElementaryDataType {
    edtNone,
    edtBool,
    edtInt,
    edtUint,
    edtDInt,
    edtUDInt,
    edtWord,
    edtDWord,
    edtReal,
    edtString,
    edtTime,
    edtTimeOfDay,
    edtDate,
    edtDateAndTime,
    edtByte
};

// The whole-number types: signed, unsigned and bit strings wider than BOOL.
inline bool IsIntegerType(TElementaryDataType type)
{
    switch (type) {
    case edtInt:
    case edtUint:
    case edtDInt:
    case edtUDInt:
    case edtWord:
    case edtDWord:
    case edtByte:
        return true;
    default:
        return false;
    }
}

enum TGenericDataType { gdtNone, gdtAny, gdtAnyNum, gdtAnyBit, gdtAnyDate, gdtAnyString };

enum TScope { scLibrary, scApplication };

enum TIECVarType { ivtSingle, ivtArray };

// One member of a user structure.
class TIECDataTypeMember {
public:
    TIECDataType *DataType = nullptr;
    QString Name;
    int VarLength = 0; // declared length of a STRING member
    // The type name the file gave where no such type exists: written back
    // as it was, so that a save does not lose what the user may still add.
    QString UnknownTypeName;

    QString ToString() const;
};

// A data type: generic and elementary types come from the system libraries,
// structures from the application.
class TIECDataType {
public:
    TIECDataType() = default;
    TIECDataType(const TIECDataType &) = delete;
    TIECDataType &operator=(const TIECDataType &) = delete;

    QString Name;
    TDataTypeKind Kind = dtkUnknown;
    int Size = 0;
    QString Identifier; // one character or empty
    TIECDataType *ParentData = nullptr;
    TScope Scope = scLibrary;
    QString LocationName;
    bool Modified = false;

    const QString &SerializedFileName() const { return FFileName; }
    void SetSerializedFileName(const QString &name) { FFileName = name; }

    TElementaryDataType ElementaryDataType() const;
    TGenericDataType GenericDataType() const;
    bool IsPlotableDataType() const;
    QString OPCName() const;
    QString ToString() const { return Name; }

    int MemberCount() const { return int(FMembers.size()); }
    TIECDataTypeMember *Member(int index) const { return FMembers.at(size_t(index)).get(); }
    TIECDataTypeMember *FindMember(const QString &name) const;
    bool HasElementaryType(TElementaryDataType type) const;
    TIECDataTypeMember *AddMember(const QString &name, TIECDataType *dataType, int length);
    void DeleteMember(TIECDataTypeMember *member);
    bool OwnsMember(const TIECDataTypeMember *member) const;
    QString NextFreeNameMember() const;
    void RefreshSize();

    // The data-type document of a user structure. Reading reports a wrong
    // root through the message window with the prefix and keeps the type.
    QByteArray GetAsXmlStream() const;
    void SetFromXmlStream(const QByteArray &document, const QString &entryName, const QString &prefix);
    // The same through the project archive. The document is stored when the
    // context wants the type written or the entry name is new (a renamed
    // type must not leave its list pointing at nothing); an older entry of
    // the type is replaced. Modified is then cleared.
    void GetAsXmlStream(const QString &entryName, TArchive &archive, const TSaveState &context);
    void SetFromXmlStream(const QString &entryName, TArchive &archive, const QString &prefix);

private:
    QByteArray BuildDocument() const;

    QString FFileName;
    std::vector<std::unique_ptr<TIECDataTypeMember>> FMembers;
};

// Largest value of an elementary integer type; 0 for every other type.
qint64 MaxValueOfType(const TIECDataType *type);
