#pragma once

#include "comm/interface/ProtocolSettings.h"
#include "model/xml/XmlRecord.h"

#include <QString>
#include <atomic>
#include <memory>

class TXmlWriter;

enum TCommInterfaceType { citSerial, citTcp };

// "TCP/IP" (exactly, case included) is the TCP kind; every other text serial.
TCommInterfaceType CommInterfaceTypeFromText(const QString &text);

// A controller's communication settings as one object: the settings of its
// port together with those of the protocol bound to that port. Every
// controller owns two: its configured interface and its simulator connection.
class TCommInterface {
public:
    virtual ~TCommInterface() = default;

    virtual TCommInterfaceType GetType() const = 0;
    // A new interface of the same kind with the settings a worker needs.
    virtual std::unique_ptr<TCommInterface> Clone() const = 0;
    virtual QString ToString() const = 0;

    // One job at a time talks through a controller's interface: true when
    // the interface was free and is now taken.
    bool TryAcquire() const { return !FInUse.exchange(true); }
    void Release() const { FInUse = false; }

    TProtocolSettings &Protocol() { return FProtocol; }
    const TProtocolSettings &Protocol() const { return FProtocol; }

    // Writes the fields of the controller's `comm_interface` element of the
    // project document, inside it.
    void GetAsXmlStream(TXmlWriter &commInterface) const;
    // Takes the settings of this kind that the element's record holds;
    // missing or garbled values keep the current ones.
    void SetFromXmlStream(const TXmlRecord &commInterface);

protected:
    virtual void WritePort(TXmlWriter &commInterface) const = 0;
    virtual void ReadPort(const TXmlRecord &commInterface) = 0;
    void CopyProtocolTo(TCommInterface &clone) const;

    TProtocolSettings FProtocol;

private:
    mutable std::atomic<bool> FInUse{false};
};

// Reads a controller's `comm_interface` element into its interface: type 1
// replaces a serial interface by a TCP one, type 0 a TCP one by a serial one,
// another or no type keeps the interface's kind. The net id and block size
// read apply to the interface that results.
void ReadCommInterface(const TXmlRecord &commInterface, std::unique_ptr<TCommInterface> &target);
// The fields of a `comm_interface` element that its record holds.
TXmlRecord::TNames CommInterfaceFields();
