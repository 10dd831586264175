/*
 * Ties a node to its variable group in the controller, which it reaches through its port and the
 * port's module, and removes that group when the node goes.
 */
#include "hardware/canopen/NetRemote.h"

#include "hardware/canopen/CanopenHost.h"
#include "hardware/canopen/NetLocal.h"

TNetRemote::~TNetRemote()
{
    FreeVariables();
}

void TNetRemote::FreeVariables()
{
    if (!Variables)
        return;
    if (ICanRemoteIO *io = RemoteIO())
        io->DeleteGlobalVariables(Variables);
    // Cleared even when no controller was reached, so a second call does nothing; a derived
    // destructor can call this ahead of the base one.
    Variables = nullptr;
}

ICanRemoteIO *TNetRemote::RemoteIO() const
{
    return NetLocal && NetLocal->Device ? NetLocal->Device->RemoteIO() : nullptr;
}

int TNetRemote::Position() const
{
    return NetLocal ? NetLocal->IndexOf(this) : -1;
}
