#pragma once

#include <QString>
#include <QtGlobal>

// How a read recognises the end of a reply.
enum TResponseStyle { rsDelimiters, rsTimeout, rsSilenceTime, rsOneDelimiter };

// A communication port: moves raw bytes between the workbench and one
// controller. Ports are used blocking, by the one thread that owns them; the
// operating-system object behind a port exists between Open and Close.
// Failures give false and never raise.
class TCommPort {
public:
    TCommPort() = default;
    TCommPort(const TCommPort &) = delete;
    TCommPort &operator=(const TCommPort &) = delete;
    virtual ~TCommPort() = default;

    virtual bool Open() = 0;
    virtual bool Close() = 0;
    virtual bool IsActive() const = 0;
    virtual bool Write(const quint8 *buffTx, int length) = 0;
    // One reply into `buffRx` (at most `capacity` bytes; a longer frame is
    // dropped and the search goes on). `length` is its size, or the partial
    // count when none completed within Timeout.
    virtual bool Read(quint8 *buffRx, int capacity, int &length) = 0;
    // A reply framed by control characters (0x01 ... 0x03, or 0x04 alone).
    virtual bool ReadPoll(quint8 *buffRx, int capacity, int &length) = 0;
    // Waits for an acknowledge (0x06, or 0x00 0x06).
    virtual bool ReadSelect() = 0;
    // Discards what was received and not yet read, without waiting.
    virtual void ClearCommBuffers() = 0;
    // The protocol took the frame the last Read returned for the answer to
    // the request written before it. A port that saw nothing else come may
    // then write the next request without first looking for stray bytes.
    virtual void ReplyAccepted() {}

    int Timeout() const { return FTimeout; }
    void SetTimeout(int milliseconds) { FTimeout = milliseconds; }

    TResponseStyle ResponseStyle = rsDelimiters;
    // Text of the last failure the port could describe.
    QString StringError;

protected:
    int FTimeout = 1000;
};
