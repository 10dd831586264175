#pragma once

#include <QString>
#include <QStringList>

class TAccessPath;
class TController;
class TDevice;
class TFramesetContainer;
class TGlobalDataBlock;
class TIECReference;
class TPropertyCategory;
class TPropertyItem;

// Where a frameset sits, as its pages read it: the device of the port, the
// device's catalog class and model, and the controller whose variables
// the items name and whose build configuration applies.
struct TAccessPathPlace {
    TDevice *Device = nullptr;
    int DeviceClass = 0;
    QString Model;
    TController *Controller = nullptr;
    int BuildConfig = 1;

    // A CPU, with or without an operator panel.
    bool IsCpu() const;
    bool IsModule() const;
    // The controller's variables; nullptr without a controller.
    TGlobalDataBlock *Globals() const;
};

TAccessPathPlace PlaceOf(const TFramesetContainer &frameset);

// The variable's data type size; 0 for none or a variable without a data
// type, which counts as not resolved.
int DataTypeSize(const TIECReference *variable);
// The controller's variable of that name when it resolves to one with a
// data type; nullptr otherwise, without a message.
TIECReference *FindTypedVariable(const TAccessPathPlace &place, const QString &name);

// The "Device" category of a port's page: the device's profile name and
// model, optionally its selection jumper, and the port's name.
void AddDeviceCategory(TPropertyCategory &category, const TDevice *device, const QString &portName, bool jumper);

// An accepted edit leaves the access path modified and the project unsaved.
void MarkModified(TAccessPath *accessPath);

// The items of the access-path pages, keyed.
TPropertyItem &AddText(TPropertyCategory &category, const QString &caption, const QString &value, const char *key);
TPropertyItem &AddList(TPropertyCategory &category, const QString &caption, const QString &value, const char *key,
                       const QStringList &lines);
// The page is built again once the edit is over (items appear or go).
void RefreshPage();
