#pragma once

#include "comm/interface/CommInterface.h"
#include "comm/interface/TcpSettings.h"

class TCommTcp : public TCommInterface {
public:
    TCommInterfaceType GetType() const override { return citTcp; }
    // Host, port, net id and block length are copied; the time-outs are
    // those of a new TCP port.
    std::unique_ptr<TCommInterface> Clone() const override;
    QString ToString() const override;

    TTcpSettings &CommPort() { return FCommPort; }
    const TTcpSettings &CommPort() const { return FCommPort; }

protected:
    void WritePort(TXmlWriter &commInterface) const override;
    void ReadPort(const TXmlRecord &commInterface) override;

private:
    TTcpSettings FCommPort;
};
