#pragma once

class TNetLocal;
class TNetLocalCan;
class TPropertyEdit;
class TPropertyPage;

// The page of a device's network port: the device and port, the port's
// protocol and, on a CANopen master, its node id, baud rate, heartbeat
// watch and SYNC production.
void BuildNetLocalProperties(TNetLocal &port, TPropertyPage &page);
// Stores an edited setting of a CANopen master port; switching the
// heartbeat or SYNC on or off rebuilds the page.
void SaveNetLocalCanProperties(TNetLocalCan &port, TPropertyEdit &edit);
