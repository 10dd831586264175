#pragma once

class TController;
class TDevice;
class TDevices;
class TPropertyEdit;
class TPropertyPage;

// The page of a placed device: its jumpers, board status and absence, scan
// and per-task enables, channel modes, analog ranges and hot-swap values,
// by device class; then its code and description. Every setting is a
// name=value line of the device's metadata, which the build reads.
void BuildDeviceProperties(TDevice &device, TPropertyPage &page);
// Checks an edited setting and stores it; inputs 1 to 6 of a counter board
// bring the other inputs of their counter along and have the page rebuilt.
void SaveMetadataProperties(TDevice &device, TPropertyEdit &edit);

// The controller of the open project that owns the devices, or nullptr.
TController *ControllerOfDevices(const TDevices *devices);
