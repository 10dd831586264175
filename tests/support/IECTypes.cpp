#include "support/IECTypes.h"

#include "model/iec/IECDataTypes.h"
#include "model/iec/IECReferences.h"

#include <QStringList>

namespace K7Test {

TIECTypesScope::TIECTypesScope()
{
    TIECDataTypes &types = IECDataTypes();
    types.Clear();
    for (const char *name : {"ANY", "ANY_NUM", "ANY_BIT", "ANY_DATE"})
        types.Add(QString::fromLatin1(name), dtkGeneric, QStringLiteral("IEC61131"), scLibrary, nullptr, QString(), 0);
    const struct {
        const char *name;
        int size;
    } elementary[] = {{"BOOL", 1},        {"BYTE", 1},  {"INT", 2},           {"UINT", 2},  {"WORD", 2},
                      {"DINT", 4},        {"UDINT", 4}, {"DWORD", 4},         {"REAL", 4},  {"TIME", 4},
                      {"TIME_OF_DAY", 4}, {"DATE", 4},  {"DATE_AND_TIME", 4}, {"STRING", 0}};
    for (const auto &entry : elementary)
        types.Add(QString::fromLatin1(entry.name), dtkElementary, QStringLiteral("IEC61131"), scLibrary, nullptr,
                  QString(), entry.size);
}

TIECTypesScope::~TIECTypesScope()
{
    IECDataTypes().Clear();
}

TIECDataType *TIECTypesScope::Type(const char *name) const
{
    return IECDataTypes().Find(QString::fromLatin1(name));
}

TIECDataType *TIECTypesScope::Structure(const char *name, const char *members) const
{
    TIECDataType *type = IECDataTypes().Add(QString::fromLatin1(name), dtkUserDefined, QStringLiteral("App"),
                                            scApplication, nullptr, QString(), 0);
    const QStringList list = QString::fromLatin1(members).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &entry : list) {
        const QStringList parts = entry.trimmed().split(QLatin1Char(' '));
        TDataTypeText info;
        IECDataTypes().Parse(parts.at(0), info);
        type->AddMember(parts.at(1), info.dataType, info.Length);
    }
    return type;
}

TIECReference *Declare(TIECReferences &references, const QString &name, const QString &declaration,
                       TIECAttribute attribute)
{
    TDataTypeText info;
    IECDataTypes().GetInfo(declaration, info);
    TIECReference *reference = references.Add();
    reference->SetName(name);
    reference->SetVarType(info.varType);
    reference->SetDataType(info.dataType);
    reference->SetVarLength(info.Length);
    reference->SetFirstIndex(info.firstIndex);
    reference->SetLastIndex(info.lastIndex);
    reference->SetAttribute(attribute);
    return reference;
}

} // namespace K7Test
