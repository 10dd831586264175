#pragma once

#include <QString>

class TDevice;
class TNetRemote;
class TXmlStreamParser;
class TXmlWriter;

// A network port of a placed device (a CANopen master port) as the access
// path keeps it: it owns the port's remote nodes and writes its own part of
// the access-path document.
class INetLocalPort {
public:
    virtual ~INetLocalPort() = default;

    virtual TDevice *Device() const = 0;
    virtual void SetDevice(TDevice *device) = 0;
    virtual QString PortName() const = 0;

    // Writes the port's own children into its open "netLocal" element
    // (after "deviceId" and "port"), and reads them back from the element
    // the parser entered, to its end.
    virtual void GetAsXmlStream(TXmlWriter &writer) const = 0;
    virtual void SetFromXmlStream(TXmlStreamParser &parser) = 0;

    // The port's remote nodes.
    virtual int RemoteCount() const = 0;
    virtual TNetRemote *Remote(int index) const = 0;
    virtual QString RemoteName(int index) const = 0;
};
