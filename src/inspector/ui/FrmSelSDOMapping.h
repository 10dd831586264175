#pragma once

#include "inspector/canopen/ObjectChoices.h"
#include "inspector/ui/FrmObjectChooser.h"

#include <QHash>

// "Select Variable for SDO Mapping": the writable manufacturer and profile
// objects of the EDS; OK takes one object (not a record) as a copy.
class TFrmSelSDOMapping : public TFrmObjectChooser {
    Q_OBJECT

public:
    explicit TFrmSelSDOMapping(const TEdsMap &map, QWidget *parent = nullptr);

    // The chosen object, a member named after its record; valid after OK.
    const TSDO &SelSDO() const { return FSelSDO; }

protected:
    bool Take(QTreeWidgetItem *item) override;

private:
    struct TItem {
        const TSdoChoice *Choice;
        const TSdoChoice *Parent;
    };
    std::vector<TSdoChoice> FChoices;
    QHash<QTreeWidgetItem *, TItem> FItems;
    TSDO FSelSDO;
};
