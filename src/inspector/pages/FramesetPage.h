#pragma once

class TFramesetContainer;
class TPropertyEdit;
class TPropertyPage;

// The page of a serial port's frameset: its device, then its protocol,
// master or slave style and, by style, device class and build
// configuration, its timings, alarms, refresh variables and data formats.
void BuildFramesetContainerProperties(TFramesetContainer &frameset, TPropertyPage &page);
// Checks and stores an edited setting; a protocol change over existing
// frames asks first, and a style change rebuilds the access-path tree.
void SaveFramesetContainerProperties(TFramesetContainer &frameset, TPropertyEdit &edit);
