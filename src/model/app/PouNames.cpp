/*
 * Indexes POUs by upper-cased name and keeps, per base, a counter below which every number is
 * taken. Added leaves the counters alone, since NextFree steps past taken names itself, while
 * removals and renames lower them through Freed. A rename onto a name already borne marks the
 * index stale until Rebuild.
 */
#include "model/app/PouNames.h"

#include "model/pou/POU.h"

void TPouNames::Rebuild(const std::vector<std::unique_ptr<TPOU>> &pous)
{
    FByName.clear();
    FFirstFree.clear();
    for (const auto &pou : pous)
        FByName[Key(pou->Name())].append(pou.get());
    FStale = false;
}

void TPouNames::Added(TPOU *pou)
{
    FByName[Key(pou->Name())].append(pou);
}

void TPouNames::Removed(TPOU *pou)
{
    const QString key = Key(pou->Name());
    const auto found = FByName.find(key);
    if (found != FByName.end()) {
        found->removeOne(pou);
        if (found->isEmpty())
            FByName.erase(found);
    }
    // Runs even if another POU still bears the name: a counter lowered too far only costs NextFree
    // another step.
    Freed(key);
}

void TPouNames::PouRenamed(TPOU *pou, const QString &oldName)
{
    const QString oldKey = Key(oldName);
    const auto found = FByName.find(oldKey);
    // Not (yet) one of the application's POUs.
    if (found == FByName.end() || !found->contains(pou))
        return;
    found->removeOne(pou);
    if (found->isEmpty())
        FByName.erase(found);
    Freed(oldKey);
    QList<TPOU *> &bearers = FByName[Key(pou->Name())];
    if (!bearers.isEmpty())
        FStale = true;
    bearers.append(pou);
}

void TPouNames::Freed(const QString &key)
{
    for (auto it = FFirstFree.begin(); it != FFirstFree.end(); ++it) {
        if (!key.startsWith(it.key()))
            continue;
        const QString digits = key.mid(it.key().size());
        bool ok = false;
        const int number = digits.toInt(&ok);
        // Freeing "FB3" lowers the counter of "FB" from 7 to 3; "FB03" changes nothing, as
        // NextFree never forms it.
        if (ok && number >= 1 && number < it.value() && QString::number(number) == digits)
            it.value() = number;
    }
}

QString TPouNames::NextFree(const QString &base)
{
    const QString key = Key(base);
    int &number = FFirstFree[key];
    if (number < 1)
        number = 1;
    while (FByName.contains(key + QString::number(number)))
        ++number;
    // The number is not reserved: until Added reports the POU, the same base gives this name
    // again.
    return base + QString::number(number);
}
