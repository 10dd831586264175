/*
 * Decides whether a client-restricted block is offered, by looking for a "client=" option for each
 * listed client.
 */
#include "model/library/ClientFilter.h"

#include "model/services/AdditionalOptions.h"

bool ClientsAllowed(const QStringList &clients)
{
    if (clients.isEmpty())
        return true;
    for (const QString &client : clients)
        if (HasAdditionalOption(QStringLiteral("client=") + client.toLower()))
            return true;
    return false;
}
