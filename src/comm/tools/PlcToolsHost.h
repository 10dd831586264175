#pragma once

#include <QString>
#include <QtGlobal>

// What the controller tools show: the window's side of an operation.
class IPlcToolsView {
public:
    virtual ~IPlcToolsView() = default;
    // A plain message box.
    virtual void ShowMessage(const QString &message) = 0;
    // A confirmation with Yes and No; true for Yes.
    virtual bool Confirm(const QString &question) = 0;
    // The page's progress bar and, beside it, the bytes transferred.
    virtual void ShowProgress(qint64 position, qint64 maximum, qint64 bytes) = 0;
    // The status text of the firmware pages.
    virtual void ShowStatus(const QString &text) = 0;
};

// What an operation of the controller tools asks of whoever runs it. The
// window runs operations on a worker thread that forwards to its view;
// tests answer at once and pause for no time.
class IPlcToolsHost : public IPlcToolsView {
public:
    // "Cancel" was pressed since the operation began.
    virtual bool Cancelled() const = 0;
    // Waits (the controller needs the time).
    virtual void Pause(int milliseconds) = 0;
};
