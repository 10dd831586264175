#pragma once

#include <QtGlobal>

// What a memory transfer reports as it goes: a progress bar owned by a
// window, reached from the transferring thread.
class ITransferProgress {
public:
    virtual ~ITransferProgress() = default;
    virtual void SetMaximum(qint64 maximum) = 0;
    virtual qint64 Position() const = 0;
    virtual void SetPosition(qint64 position) = 0;
    // The bar should be shown again (called every tenth or twentieth).
    virtual void Repaint() = 0;
    // The user gave the transfer up: it stops before its next chunk and
    // reports a failure.
    virtual bool Cancelled() const { return false; }
};
