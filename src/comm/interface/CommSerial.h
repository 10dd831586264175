/*
 * Describes a controller's serial connection: its line settings joined to the protocol settings
 * inherited from TCommInterface, whose XML methods call WritePort and ReadPort here for the port's
 * own fields.
 */
#pragma once

#include "comm/interface/CommInterface.h"
#include "comm/interface/SerialSettings.h"

class TCommSerial : public TCommInterface {
public:
    TCommInterfaceType GetType() const override { return citSerial; }
    std::unique_ptr<TCommInterface> Clone() const override;
    QString ToString() const override;

    TSerialSettings &CommPort() { return FCommPort; }
    const TSerialSettings &CommPort() const { return FCommPort; }

protected:
    void WritePort(TXmlWriter &commInterface) const override;
    void ReadPort(const TXmlRecord &commInterface) override;

private:
    TSerialSettings FCommPort;
};
