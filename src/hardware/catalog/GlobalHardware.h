#pragma once

#include "hardware/catalog/ControllerFamily.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/catalog/TemperatureConfig.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TCatalogTreeModel;
class QSqlQuery;

// The hardware catalog: every family and device profile of the catalog
// database, read once and kept in memory. The database is only ever read.
class TGlobalHardware {
public:
    // The connection name under which the catalog database is opened.
    static const QString DatabaseName;

    TGlobalHardware();
    explicit TGlobalHardware(const QString &fileName);
    ~TGlobalHardware();
    TGlobalHardware(const TGlobalHardware &) = delete;
    TGlobalHardware &operator=(const TGlobalHardware &) = delete;

    const QString &FileName() const { return FFileName; }
    void SetFileName(const QString &fileName) { FFileName = fileName; }
    const QString &ErrorMsg() const { return FErrorMsg; }
    bool Active() const { return FActive; }

    // Whether the additionalOptions setting holds an entry; decides which
    // client-reserved rows load. Without one, no client's rows load.
    std::function<bool(const QString &entry)> HasAdditionalOption;

    // Connects the database; true when it is (or already was) connected.
    // A failure is kept in ErrorMsg and shown once in a message box.
    bool Open();
    // Open without the message box, for a thread that is not the window's.
    bool OpenQuietly();
    bool Close();
    // A connection belongs to the thread that opened it: a catalog read on
    // a thread of its own lets go of it there and stays active; its next
    // query connects again on the thread that asks.
    void Release();

    void BuildControllerFamilies();
    void BuildDevicesProfiles();
    void BuildTemperature();
    void TranslateDevicesProfiles();
    // Fills the tree with the classes, subclasses and available devices of
    // one family; leaves it as it was when the database is not connected.
    void BuildCatalogTree(TCatalogTreeModel &tree, const TControllerFamily *family);

    TDeviceProfile *GetCompatibleDevice(const TControllerFamily *originFamily, const TControllerFamily *targetFamily,
                                        const TDeviceProfile *originProfile);

    int GetTemperatureType(const QString &sensorType, const QString &thermocoupleType, bool coldJunction) const;
    int GetTemperatureMin(const QString &sensorType, const QString &thermocoupleType, bool coldJunction) const;
    int GetTemperatureMax(const QString &sensorType, const QString &thermocoupleType, bool coldJunction) const;
    void ClearTemperatures() { Temperatures.clear(); }

    TControllerFamilies Families;
    TDevicesProfiles DevicesProfiles;
    std::vector<std::unique_ptr<TTemperatureConfig>> Temperatures;

private:
    bool PassesClientFilter(const QStringList &metadata) const;
    QSqlQuery Run(const QString &statement);
    void Disconnect();
    const TTemperatureConfig *FindTemperature(const QString &sensorType, const QString &thermocoupleType) const;
    void AddTreeDevices(QSqlQuery &query, class TCatalogNode *parent);

    QString FFileName;
    bool FActive = false;
    bool FReleased = false; // active, with no connection on any thread
    QString FErrorMsg;
};
