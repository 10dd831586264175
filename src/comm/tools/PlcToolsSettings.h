#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class TCommInterface;
class TController;
class TIniFile;
class TSerialSettings;

// The connection page of the controller tools as its controls hold it:
// list positions and the texts typed, kept in config.ini's [comminterface]
// and copied into the current controller when the tools close.
class TPlcToolsSettings {
public:
    enum TType { tSerial, tTcp };

    // The lists of the page.
    static const QStringList &BaudRates();
    static const QStringList &Parities();
    static const QStringList &DataBitsList();
    static const QStringList &StopBitsList();

    // The defaults, over the machine's port names.
    explicit TPlcToolsSettings(QStringList portNames = {});

    // The keys of [comminterface] (their defaults when missing); then the
    // controller's configured interface, when given, overrides them.
    void Load(const TIniFile &ini, const TCommInterface *controllerInterface);
    void Save(TIniFile &ini) const;
    // Makes the controller's configured interface of the selected kind and
    // stores the port settings in it (not the net id); marks it modified.
    void CopyInto(TController &controller) const;
    // "Set All Defaults": everything but the two timeouts.
    void SetAllDefaults();

    // The settings as the status line shows them.
    QString StatusText() const;
    // The interface the tools' own link uses (response time-outs 1000 ms
    // for serial, 2000 ms for TCP); nullptr with `error` set when a check
    // fails. TCP leaves the serial port unchecked.
    std::unique_ptr<TCommInterface> Apply(QString &error) const;

    const QStringList &PortNames() const { return FPortNames; }
    // The port name selected, empty when none is.
    QString PortName() const;

    TType Type = tSerial;
    QString NetId = QStringLiteral("1");
    int CommPort = 0; // index into PortNames, -1 for none
    int Baud = 7;
    int Parity = 0;
    int DataBits = 1;
    int StopBits = 0;
    QString SerialTimeout = QStringLiteral("1000");
    QString Ip;
    QString Port = QStringLiteral("9001");
    QString TcpTimeout = QStringLiteral("1000");

private:
    void LoadController(const TCommInterface &controllerInterface);
    void SelectPort(int index);
    // Parity, data bits and stop bits of the chosen entries.
    void SetFraming(TSerialSettings &line) const;

    QStringList FPortNames;
};
