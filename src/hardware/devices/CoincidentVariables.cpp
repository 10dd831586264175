// Modules without variables of their own are mapped onto global variables
// named by their "outputVariable" setting; two such modules must not share
// a variable.
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/catalog/IO.h"
#include "hardware/devices/DeviceHost.h"
#include "hardware/devices/Devices.h"
#include "model/globals/GlobalDataBlock.h"

#include <QList>
#include <algorithm>

namespace {

const QString OutputVariable = QStringLiteral("outputVariable");

// The variables mapped to a group: those that follow the device's output
// variable, one per point.
void MappedVariables(TGlobalDataBlock &db, const TDevice *device, int quantity, QList<TIECReference *> &list)
{
    if (TIECReference *first = db.FindVariable(device->GetProperty(OutputVariable, QString())))
        db.GetListOfSequences(first, quantity, false, list);
}

} // namespace

bool TDevices::CheckCoincidentVariables(const TDevice *device, const TIO *io) const
{
    TGlobalDataBlock *db = FHost ? FHost->GlobalDB() : nullptr;
    if (!db || !device || !io || !db->FindVariable(device->GetProperty(OutputVariable, QString())))
        return true;
    QList<TIECReference *> own;
    MappedVariables(*db, device, io->Quantity, own);
    QList<TIECReference *> others;
    for (const auto &other : FItems) {
        if (other.get() == device || !other->Profile)
            continue;
        for (const auto &group : other->Profile->IOs)
            if (group->GetProperty(QStringLiteral("create_variables"), QStringLiteral("true")) ==
                QLatin1String("false"))
                MappedVariables(*db, other.get(), group->Quantity, others);
    }
    return std::none_of(own.begin(), own.end(), [&](TIECReference *v) { return others.contains(v); });
}
