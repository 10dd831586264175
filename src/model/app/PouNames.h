#pragma once

#include "model/pou/PouNameObserver.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

// An application's POUs by name, letter case ignored, in the application's
// order, and the lowest free number of each base of new names: look-ups
// and new names without a scan of every POU. The application reports
// additions and removals; the POUs report their renames.
class TPouNames : public IPouNameObserver {
public:
    // Starts again from the POUs in the application's order.
    void Rebuild(const std::vector<std::unique_ptr<TPOU>> &pous);
    // Rebuild is due: a POU took a name others bear, whose order among
    // them the index does not know.
    bool Stale() const { return FStale; }

    // A POU added after every other one.
    void Added(TPOU *pou);
    void Removed(TPOU *pou);
    void PouRenamed(TPOU *pou, const QString &oldName) override;

    // The POUs of that name in the application's order; empty when none.
    QList<TPOU *> Find(const QString &name) const { return FByName.value(Key(name)); }
    // `base` followed by the lowest number from 1 up that no POU bears.
    QString NextFree(const QString &base);

private:
    static QString Key(const QString &name) { return name.toUpper(); }
    void Freed(const QString &name);

    QHash<QString, QList<TPOU *>> FByName;
    // Per base key: every name of a lower number is taken.
    QHash<QString, int> FFirstFree;
    bool FStale = false;
};
