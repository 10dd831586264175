#include "support/DeviceHostStub.h"

#include <algorithm>

namespace K7Test {

void TIOVariableSetStub::SetVariablesAddresses(int initialAddress)
{
    FInitialAddress = initialAddress;
    for (auto &v : Vars)
        v.Point.IOAddress = initialAddress + v.Point.Offset * FVarLength;
}

IIOVariableSet *TIOAreaStub::AddVariables(int length, int initialAddress, int rack, int slot, const QString &prefix,
                                          int varLength)
{
    auto set = std::make_unique<TIOVariableSetStub>();
    set->FId = ++LastId;
    set->Length = length;
    set->FInitialAddress = initialAddress;
    set->FRack = rack;
    set->FSlot = slot;
    set->FPrefix = prefix;
    set->FVarLength = varLength;
    Sets.push_back(std::move(set));
    return Sets.back().get();
}

void TIOAreaStub::AddVariable(IIOVariableSet *set, const TIOPoint &point)
{
    static_cast<TIOVariableSetStub *>(set)->Vars.push_back({point, QString(), -1});
}

void TIOAreaStub::AddDataType(IIOVariableSet *set, const QString &typeName)
{
    static_cast<TIOVariableSetStub *>(set)->FDataTypes.append(typeName);
}

void TIOAreaStub::DeleteGlobalVariables(IIOVariableSet *set)
{
    std::erase_if(Sets, [set](const auto &s) { return s.get() == set; });
}

bool TIOAreaStub::DataTypeSize(const QString &typeName, int &size, bool &isBool) const
{
    static const std::pair<const char *, int> sizes[] = {{"BOOL", 1}, {"INT", 2},   {"UINT", 2},
                                                         {"DINT", 4}, {"UDINT", 4}, {"REAL", 4}};
    for (const auto &[name, bytes] : sizes) {
        if (typeName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            size = bytes;
            isBool = bytes == 1;
            return true;
        }
    }
    return false;
}

void TDeviceHostStub::ReplaceVariable(const QString &oldName, const QString &newName)
{
    Renames << oldName + '=' + newName;
    for (QString &use : Uses)
        if (use.compare(oldName, Qt::CaseInsensitive) == 0)
            use = newName;
}

void TDeviceHostStub::AdjustDisplay(int newRows, int newColumns, int oldColumns, int oldRows)
{
    Displays << QStringLiteral("%1x%2 from %3x%4").arg(newRows).arg(newColumns).arg(oldRows).arg(oldColumns);
}

} // namespace K7Test
