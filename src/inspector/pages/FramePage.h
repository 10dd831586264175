#pragma once

class TAccessPathFrame;
class TPropertyEdit;
class TPropertyPage;

// The page of one frame of a frameset: its local variable and the
// settings of its kind (controller protocol, Modbus or PROFIBUS-DP), then
// its refresh when the device lays frames out freely.
void BuildAccessPathFrameProperties(TAccessPathFrame &frame, TPropertyPage &page);
// Checks and stores an edited setting against the frame's device and
// local variable.
void SaveAccessPathFrameProperties(TAccessPathFrame &frame, TPropertyEdit &edit);
