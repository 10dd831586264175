#pragma once

#include "inspector/canopen/ObjectChoices.h"
#include "inspector/ui/FrmObjectChooser.h"

#include <QHash>

// "Select a variable for PDO Mapping": the objects of the EDS that a PDO of
// the direction may map, grouped by record; OK takes one object that still
// fits the PDO's 64 bits.
class TFrmSelPDOMapping : public TFrmObjectChooser {
    Q_OBJECT

public:
    // Direction 0 is a receive PDO, 1 a transmit PDO; `currentSize` the bits
    // the PDO maps already.
    TFrmSelPDOMapping(const TEdsMap &map, int currentSize, int direction, QWidget *parent = nullptr);

    // The chosen object, a reference into the map; null until OK.
    const TPDOMapping *SelMapping() const { return FSelMapping; }

protected:
    bool Take(QTreeWidgetItem *item) override;

private:
    std::vector<TMappingChoice> FChoices;
    QHash<QTreeWidgetItem *, const TMappingChoice *> FItems;
    const TPDOMapping *FSelMapping = nullptr;
    int FCurrentSize = 0;
};
