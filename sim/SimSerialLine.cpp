#include "SimSerialLine.h"

#include "SimDeviceTransport.h"
#include "SimSession.h"

namespace {

// While the line is away, it is looked for this often.
constexpr int ReopenInterval = 500; // ms

} // namespace

TSimSerialLine::TSimSerialLine(QString portName, THangUp onHangUp, TSimController &controller, TOutput output,
                               QObject *parent)
    : QObject(parent), FPortName(std::move(portName)), FOnHangUp(onHangUp), FController(controller),
      FOutput(std::move(output))
{
    FPort.setPortName(FPortName);
    FPort.setReadBufferSize(TSimSession::ReadBufferSize);
    connect(&FPort, &QSerialPort::errorOccurred, this, &TSimSerialLine::OnError);
    FReopen.setInterval(ReopenInterval);
    connect(&FReopen, &QTimer::timeout, this, &TSimSerialLine::Reopen);
}

bool TSimSerialLine::Open()
{
    if (!FPort.open(QIODevice::ReadWrite)) {
        FOpenError = FPort.errorString();
        FPort.clearError();
        return false;
    }
    // A new session: nothing of a request cut off by the hang-up remains.
    FSession = new TSimSession(new TSimDeviceTransport(&FPort, nullptr), FController, this);
    connect(FSession, &TSimSession::ShutDown, this, &TSimSerialLine::ShutDown);
    return true;
}

void TSimSerialLine::OnError(QSerialPort::SerialPortError error)
{
    // Reads of nothing, errors and HUP on an open line all mean the far end
    // is gone: the port would report them again and again.
    const bool hungUp =
        error == QSerialPort::ResourceError || error == QSerialPort::ReadError || error == QSerialPort::WriteError;
    // Closed outside the port's own notification, once.
    if (hungUp && FPort.isOpen() && !FHangingUp) {
        FHangingUp = true;
        QMetaObject::invokeMethod(this, &TSimSerialLine::HangUp, Qt::QueuedConnection);
    }
}

void TSimSerialLine::HangUp()
{
    FHangingUp = false;
    delete FSession;
    FSession = nullptr;
    FPort.close();
    FPort.clearError();
    if (FOnHangUp == huEnd) {
        FOutput(QStringLiteral("Serial line %1 hung up: ending").arg(FPortName));
        Q_EMIT ShutDown();
        return;
    }
    FOutput(QStringLiteral("Serial line %1 hung up: waiting for it").arg(FPortName));
    FReopen.start();
}

void TSimSerialLine::Reopen()
{
    if (!Open())
        return;
    FReopen.stop();
    FOutput(QStringLiteral("Serial line %1 is back").arg(FPortName));
}
