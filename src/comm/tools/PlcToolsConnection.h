#pragma once

#include "comm/link/CommLink.h"
#include "comm/tools/PlcTools.h"
#include "model/settings/Settings.h"

// One operation's link: the frame log set up, loaded when made, unloaded
// when the operation ends however it ends.
class TPlcTools::TConnection {
public:
    TConnection(const TCommInterface &settings, const QString &logFileName)
        : FLink(settings), FLoaded(Configured(FLink.Protocol(), logFileName))
    {
    }

    bool Loaded() const { return FLoaded.Loaded(); }
    TLnk05pp &Protocol() { return FLink.Protocol(); }
    TCommPort &Port() { return FLink.Port(); }

private:
    static TLnk05pp &Configured(TLnk05pp &protocol, const QString &logFileName)
    {
        protocol.LogFileName = logFileName;
        protocol.EnableLog = Settings().debug.saveFrames;
        return protocol;
    }

    TCommLink FLink;
    TLoadedProtocol FLoaded;
};
