#include "hardware/devices/VariableRenames.h"

void TVariableRenames::Add(const QString &oldName, const QString &newName)
{
    FRenames.emplace_back(oldName, newName);
}

void TVariableRenames::Apply(const TReplace &replace) const
{
    const auto interim = [](size_t i) { return QStringLiteral("K7_RENAMING_%1").arg(i); };
    for (size_t i = 0; i < FRenames.size(); ++i)
        replace(FRenames[i].first, interim(i));
    for (size_t i = 0; i < FRenames.size(); ++i)
        replace(interim(i), FRenames[i].second);
}
