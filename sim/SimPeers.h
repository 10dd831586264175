#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

class TSimSession;

// The simulator's TCP peers, watched for silence: a peer that has sent
// nothing for the idle limit is closed, and when descriptors run out the
// peer silent the longest makes room for a new one (one that has been
// silent for MinSilence at least, so that a peer just accepted, whose
// request is on its way, stays). Each closing is told in one line.
class TSimPeers : public QObject {
    Q_OBJECT

public:
    using TOutput = std::function<void(const QString &)>;

    // The idle limit unless the command line gives one.
    static constexpr int DefaultIdleLimit = 600; // s
    static constexpr int MinSilence = 1000;      // ms

    TSimPeers(int idleLimitSeconds, TOutput output, QObject *parent = nullptr);

    // Watches the session until it is destroyed.
    void Add(TSimSession *session);
    // Closes the peer silent the longest; false when none has been silent
    // for MinSilence.
    bool MakeRoom();

private:
    void CloseIdle();
    void Close(TSimSession *session, const QString &why);

    TOutput FOutput;
    qint64 FIdleLimit; // ms
    std::vector<TSimSession *> FSessions;
    QTimer FCheck;
};
