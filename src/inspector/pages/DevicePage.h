#pragma once

class TController;
class TDevice;
class TDevices;
class TPropertyEdit;
class TPropertyItem;
class TPropertyPage;
class QString;

// The page of a placed device: its jumpers, board status and absence, scan
// and per-task enables, channel modes, analog ranges and hot-swap values,
// by device class; then its code and description. Every setting is a
// name=value line of the device's metadata, which the build reads.
void BuildDeviceProperties(TDevice &device, TPropertyPage &page);
// The save of an edit on a device's page: a panel's items go to the
// controller's panel, a CPU with panel tries its panel items first, every
// other item is a metadata setting; nothing without a profile.
void SaveDeviceProperties(TDevice &device, TPropertyEdit &edit);
// A value moving on a panel's page (the contrast slider).
void ChangeDeviceProperties(const TDevice &device, const TPropertyItem &item, const QString &text);
// Checks an edited setting and stores it; inputs 1 to 6 of a counter board
// bring the other inputs of their counter along and have the page rebuilt.
void SaveMetadataProperties(TDevice &device, TPropertyEdit &edit);

// The controller of the open project that owns the devices, or nullptr.
TController *ControllerOfDevices(const TDevices *devices);
