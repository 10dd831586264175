/*
 * Passes a transfer's maximum and position on to the tools host as they change. Each setter sends
 * both values, so the host can redraw from one call, and the host is held by reference and must
 * outlive this object.
 */
#pragma once

#include "comm/protocol/TransferProgress.h"
#include "comm/tools/PlcToolsHost.h"

// A transfer's progress shown on the tools page: the bar and the bytes.
class TPlcToolsProgress : public ITransferProgress {
public:
    explicit TPlcToolsProgress(IPlcToolsHost &host) : FHost(host) {}

    void SetMaximum(qint64 maximum) override
    {
        FMaximum = maximum;
        FHost.ShowProgress(FPosition, FMaximum, FPosition);
    }
    qint64 Position() const override { return FPosition; }
    void SetPosition(qint64 position) override
    {
        FPosition = position;
        FHost.ShowProgress(FPosition, FMaximum, FPosition);
    }
    void Repaint() override {}

private:
    IPlcToolsHost &FHost;
    qint64 FMaximum = 0;
    qint64 FPosition = 0;
};
