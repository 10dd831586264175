#include "support/IECTypes.h"

#include "model/globals/IECGlobalVariable.h"
#include "model/globals/IECGlobalVariables.h"
#include "model/iec/ElementaryTypes.h"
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
    for (const char *name : {"BOOL", "BYTE", "INT", "UINT", "WORD", "DINT", "UDINT", "DWORD", "REAL", "TIME",
                             "TIME_OF_DAY", "DATE", "DATE_AND_TIME", "STRING"})
        types.Add(QString::fromLatin1(name), dtkElementary, QStringLiteral("IEC61131"), scLibrary, nullptr, QString(),
                  ElementaryTypeSize(ElementaryTypeOfIecName(QString::fromLatin1(name))));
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

TGlobalVariableProperties GlobalDeclaration(const TIECGlobalVariables &group, const QString &name,
                                            const QString &declaration)
{
    TDataTypeText info;
    IECDataTypes().GetInfo(declaration, info);
    TGlobalVariableProperties p;
    p.Name = name;
    p.DataType = info.dataType;
    p.VarType = info.varType;
    p.Length = info.Length;
    p.FirstIndex = info.firstIndex;
    p.LastIndex = info.lastIndex;
    p.Offset = group.Count() + 1;
    p.IECName = group.Prefix + QString::number(p.Offset);
    return p;
}

} // namespace K7Test
