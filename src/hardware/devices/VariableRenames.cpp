/*
 * Collects pairs of old and new names and hands them to the caller's replace function, in one pass
 * or, when the names overlap, in two.
 */
#include "hardware/devices/VariableRenames.h"

#include <QSet>

void TVariableRenames::Add(const QString &oldName, const QString &newName)
{
    FRenames.emplace_back(oldName, newName);
}

bool TVariableRenames::Chained() const
{
    QSet<QString> oldNames;
    for (const auto &rename : FRenames)
        oldNames.insert(rename.first.toUpper());
    // Case is ignored, so a rename that only changes case also counts as chained.
    for (const auto &rename : FRenames)
        if (oldNames.contains(rename.second.toUpper()))
            return true;
    return false;
}

void TVariableRenames::Apply(const TReplace &replace) const
{
    if (!Chained()) {
        for (const auto &[oldName, newName] : FRenames)
            replace(oldName, newName);
        return;
    }
    const auto interim = [](size_t i) { return QStringLiteral("K7_RENAMING_%1").arg(i); };
    // Swapping A and B: they become interim 0 and 1, then B and A.
    for (size_t i = 0; i < FRenames.size(); ++i)
        replace(FRenames[i].first, interim(i));
    for (size_t i = 0; i < FRenames.size(); ++i)
        replace(interim(i), FRenames[i].second);
}
