/*
 * Exchanges requests and replies with a controller over a blocking QSerialPort. FPort is set only
 * between a successful Open and Close, and the public calls test it before they touch the line.
 * Write discards old input and sends; the reads then collect the reply, mostly in chunks that Poll
 * puts into the shared MyBuff, against one deadline for the whole reply. ReadSilence differs: it
 * fills the caller's buffer directly and ends at a gap.
 */
#include "comm/ports/Serial.h"

#include "comm/frame/FrameScanner.h"
#include "model/services/SerialPorts.h"
#include "platform/Translate.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <QThread>

namespace {

// Indexed by TBaudRate, so the table and the enumeration must keep the same order.
constexpr int BaudRates[] = {1200, 2400, 4800, 9600, 19200, 28800, 38400, 57600};

QSerialPort::Parity LineParity(TParity parity)
{
    return parity == paEven ? QSerialPort::EvenParity : parity == paOdd ? QSerialPort::OddParity : QSerialPort::NoParity;
}

// Spaces around the number are accepted, other text is not: " 7 " gives 7, "7x" gives false and
// leaves 0 in `value`.
bool ReadInteger(const QString &text, int &value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

TSerial::TSerial() { FTimeout = 1000; }

TSerial::~TSerial() { Close(); }

bool TSerial::Open()
{
    // The line settings are applied only while opening, so a change to them takes effect after
    // Close and a new Open.
    if (FPort)
        return true;
    const QString device = DevicePath.isEmpty() ? SerialPortDevice(QString::number(Port)) : DevicePath;
    if (device.isEmpty())
        return false;
    // Held locally until every setting is accepted: an early return destroys the port, and FPort
    // stays null.
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(device);
    if (!port->open(QIODevice::ReadWrite))
        return false;
    const bool set = port->setBaudRate(BaudRates[BaudRate]) &&
                     port->setDataBits(DataBits == dbSeven ? QSerialPort::Data7 : QSerialPort::Data8) &&
                     port->setParity(LineParity(Parity)) &&
                     port->setStopBits(StopBits == sbTwo ? QSerialPort::TwoStop : QSerialPort::OneStop);
    if (!set)
        return false;
    port->clear(QSerialPort::AllDirections);
    FPort = std::move(port);
    return true;
}

// Succeeds on a port that is not open too, so it may be called repeatedly and from the destructor.
bool TSerial::Close()
{
    if (FPort)
        FPort->close();
    FPort.reset();
    return true;
}

// Stale bytes of an earlier exchange are discarded first, so that a reply
// that arrived late is not read as the answer to this request.
bool TSerial::Write(const quint8 *buffTx, int length)
{
    if (!FPort)
        return false;
    ClearCommBuffers();
    if (FPort->write(reinterpret_cast<const char *>(buffTx), length) != length)
        return false;
    // The write above may only have queued the bytes; this loop waits until they are handed on,
    // within a single FTimeout for the whole request.
    const QDeadlineTimer deadline(FTimeout);
    while (FPort->bytesToWrite() > 0) {
        if (deadline.hasExpired() || !FPort->waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime()))))
            return FPort->bytesToWrite() == 0;
    }
    return true;
}

void TSerial::ClearCommBuffers()
{
    if (!FPort)
        return;
    FPort->clear(QSerialPort::Input);
    FPort->readAll();
}

// One wait lasts at most a second, so 0 does not mean that the time is up: with 2500 ms left it
// may return 0 after 1000, and the caller's loop calls again. A failed read also counts as 0.
// FPort must be open.
int TSerial::Poll(qint64 remainingMs)
{
    if (FPort->bytesAvailable() == 0 && !FPort->waitForReadyRead(int(qBound(qint64(1), remainingMs, qint64(1000)))))
        return 0;
    const qint64 count = FPort->read(reinterpret_cast<char *>(MyBuff), qint64(sizeof MyBuff));
    return int(qMax<qint64>(0, count));
}

bool TSerial::Read(quint8 *buffRx, int capacity, int &length)
{
    length = 0;
    if (!FPort)
        return false;
    switch (ResponseStyle) {
    case rsDelimiters:
    case rsOneDelimiter:
        return ReadDelimited(buffRx, capacity, length);
    case rsSilenceTime:
        return ReadSilence(buffRx, capacity, length);
    case rsTimeout:
        return true;
    }
    return false;
}

bool TSerial::ReadDelimited(quint8 *buffRx, int capacity, int &length)
{
    // The scanner keeps its state between polls, so a frame may arrive in pieces.
    TFrameScanner scanner(buffRx, capacity, ResponseStyle == rsDelimiters);
    const QDeadlineTimer deadline(FTimeout);
    while (!deadline.hasExpired()) {
        const int count = Poll(deadline.remainingTime());
        // The rest of a poll after the end of a frame is dropped.
        for (int i = 0; i < count; ++i) {
            if (scanner.Push(MyBuff[i])) {
                length = scanner.Length();
                return true;
            }
        }
    }
    length = scanner.Length();
    return false;
}

// A gap marks the end of the reply: the first pass takes what is already there without waiting,
// each later one waits up to 60 ms, and a pass without bytes ends the read. FTimeout plays no
// part. A full buffer also ends it, as a success.
bool TSerial::ReadSilence(quint8 *buffRx, int capacity, int &length)
{
    for (int polls = 0; polls < 100000; ++polls) {
        FPort->waitForReadyRead(polls == 0 ? 0 : 60);
        const qint64 count = FPort->read(reinterpret_cast<char *>(buffRx + length), capacity - length);
        if (count <= 0)
            break;
        length += int(count);
        if (length >= capacity)
            break;
    }
    return length > 0;
}

bool TSerial::ReadPoll(quint8 *buffRx, int capacity, int &length)
{
    length = 0;
    if (!FPort)
        return false;
    const QDeadlineTimer deadline(FTimeout);
    bool started = false;
    while (!deadline.hasExpired()) {
        int count = Poll(deadline.remainingTime());
        int i = 0;
        if (count > 0 && !started) {
            // One leading 0x00 is skipped. If it came alone, `started` stays false and the next
            // chunk is examined as the beginning.
            if (MyBuff[0] == 0x00)
                i = 1;
            if (i >= count)
                continue;
            // The short reply succeeds with `length` 0, which tells it from a framed one.
            if (MyBuff[i] == 0x04)
                return true;
            if (MyBuff[i] != 0x01)
                return false;
            started = true;
        }
        for (; i < count && length < capacity; ++i) {
            buffRx[length++] = MyBuff[i];
            // A 0x03 right after 0x10 is data and does not end the frame: in 01 41 10 03 42 03
            // only the last byte does, giving a length of 6.
            if (MyBuff[i] == 0x03 && length >= 2 && buffRx[length - 2] != 0x10) {
                // Bytes that came behind the 0x03 in the same chunk are handed over too, as far as
                // they fit: with 5 behind it and room for 3, 3 are copied.
                const int rest = qMin(count - i - 1, capacity - length);
                std::copy(MyBuff + i + 1, MyBuff + i + 1 + rest, buffRx + length);
                length += rest;
                return true;
            }
        }
        // The buffer filled without an end. A 0x03 in the last free place has already returned
        // true inside the loop.
        if (length >= capacity)
            return false;
    }
    return false;
}

bool TSerial::ReadSelect()
{
    if (!FPort)
        return false;
    const QDeadlineTimer deadline(FTimeout);
    while (!deadline.hasExpired()) {
        const int count = Poll(deadline.remainingTime());
        if (count == 0)
            continue;
        // The first chunk decides: 06 or 00 06 is true, while 15 gives false at once, without
        // using up the time-out.
        return MyBuff[0] == 0x06 || (count > 1 && MyBuff[0] == 0x00 && MyBuff[1] == 0x06);
    }
    return false;
}

QString TSerial::BaudRateToStr() const { return QString::number(BaudRates[BaudRate]); }

QString TSerial::ParityToStr() const
{
    return Parity == paEven ? _("Even") : Parity == paOdd ? _("Odd") : _("None");
}

QString TSerial::StopBitsToStr() const { return StopBits == sbTwo ? QStringLiteral("2") : QStringLiteral("1"); }

QString TSerial::DataBitsToStr() const { return DataBits == dbSeven ? QStringLiteral("7") : QStringLiteral("8"); }

// The loop can stop short of br57600 because that is also the fallback: "57600", "300" and "abc"
// all return it.
TBaudRate TSerial::StrToBaudRate(const QString &text)
{
    int value = 0;
    if (ReadInteger(text, value))
        for (int i = br1200; i < br57600; ++i)
            if (BaudRates[i] == value)
                return TBaudRate(i);
    return br57600;
}

TParity TSerial::StrToParity(const QString &text)
{
    // Both spellings are looked up because each is a translation key of its own and may have a
    // different translation.
    auto is = [&text](const char *lower, const char *upper) {
        return text.compare(_(lower), Qt::CaseInsensitive) == 0 || text.compare(_(upper), Qt::CaseInsensitive) == 0;
    };
    if (is("none", "None"))
        return paNone;
    if (is("even", "Even"))
        return paEven;
    if (is("odd", "Odd"))
        return paOdd;
    return paNone;
}

// Only 2 selects two stop bits; other numbers and unreadable text give one.
TStopBits TSerial::StrToStopBits(const QString &text)
{
    int value = 0;
    return ReadInteger(text, value) && value == 2 ? sbTwo : sbOne;
}

// Only 7 selects seven bits; other numbers and unreadable text give eight.
TDataBits TSerial::StrToDataBits(const QString &text)
{
    int value = 0;
    return ReadInteger(text, value) && value == 7 ? dbSeven : dbEight;
}
