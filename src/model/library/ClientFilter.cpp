#include "model/library/ClientFilter.h"

namespace {

TAdditionalOptionCheck &Check()
{
    static TAdditionalOptionCheck check;
    return check;
}

} // namespace

void SetAdditionalOptionCheck(TAdditionalOptionCheck check)
{
    Check() = std::move(check);
}

bool ClientsAllowed(const QStringList &clients)
{
    if (clients.isEmpty())
        return true;
    const TAdditionalOptionCheck &check = Check();
    if (!check)
        return false;
    for (const QString &client : clients)
        if (check(QStringLiteral("client=") + client.toLower()))
            return true;
    return false;
}
