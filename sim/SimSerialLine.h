#pragma once

#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>
#include <functional>

class TSimController;
class TSimSession;

// The serial line the simulator also answers on. When the line hangs up
// (its far end closed, the device gone, a read or write failing) the port
// is closed, which releases the line and its lock file, and a line says
// so; then, as the command line chose, the line is opened again as soon
// as it can be (wait) or the simulator ends (end).
class TSimSerialLine : public QObject {
    Q_OBJECT

public:
    enum THangUp { huWait, huEnd };
    using TOutput = std::function<void(const QString &)>;

    TSimSerialLine(QString portName, THangUp onHangUp, TSimController &controller, TOutput output,
                   QObject *parent = nullptr);

    // Opens the line; false when it does not open, with OpenError saying why.
    bool Open();
    const QString &OpenError() const { return FOpenError; }

Q_SIGNALS:
    // The simulator is to end: the shutdown command came over the line, or
    // the line hung up and the command line says to end then.
    void ShutDown();

private:
    void OnError(QSerialPort::SerialPortError error);
    void HangUp();
    void Reopen();

    QString FPortName;
    THangUp FOnHangUp;
    TSimController &FController;
    TOutput FOutput;
    QSerialPort FPort;
    TSimSession *FSession = nullptr;
    QTimer FReopen;
    QString FOpenError;
    bool FHangingUp = false;
};
