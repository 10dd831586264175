#include "SimPeers.h"

#include "SimSession.h"

#include <algorithm>

TSimPeers::TSimPeers(int idleLimitSeconds, TOutput output, QObject *parent)
    : QObject(parent), FOutput(std::move(output)), FIdleLimit(qint64(idleLimitSeconds) * 1000)
{
    // Looked at twice within the limit, so that a silent peer goes within
    // one and a half of it at most.
    FCheck.setInterval(int(std::clamp<qint64>(FIdleLimit / 2, 100, 10000)));
    connect(&FCheck, &QTimer::timeout, this, &TSimPeers::CloseIdle);
}

void TSimPeers::Add(TSimSession *session)
{
    FSessions.push_back(session);
    connect(session, &QObject::destroyed, this, [this, session] { std::erase(FSessions, session); });
    if (!FCheck.isActive())
        FCheck.start();
}

void TSimPeers::Close(TSimSession *session, const QString &why)
{
    std::erase(FSessions, session);
    if (FSessions.empty())
        FCheck.stop();
    FOutput(QStringLiteral("Client closed: %1").arg(why));
    session->deleteLater();
}

void TSimPeers::CloseIdle()
{
    // A copy: closing changes the list.
    const std::vector<TSimSession *> sessions = FSessions;
    for (TSimSession *session : sessions)
        if (session->SilentFor() >= FIdleLimit)
            Close(session, QStringLiteral("it sent nothing for %1 s").arg(FIdleLimit / 1000));
}

bool TSimPeers::MakeRoom()
{
    const auto longest = std::max_element(FSessions.begin(), FSessions.end(), [](TSimSession *a, TSimSession *b) {
        return a->SilentFor() < b->SilentFor();
    });
    if (longest == FSessions.end() || (*longest)->SilentFor() < MinSilence)
        return false;
    Close(*longest, QStringLiteral("out of file descriptors, the peer silent the longest makes room"));
    return true;
}
