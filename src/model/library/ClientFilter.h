#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Whether the configuration's additional options hold an entry (such as
// "client=abc"); the settings provide it. Without one, no option is on.
using TAdditionalOptionCheck = std::function<bool(const QString &entry)>;
void SetAdditionalOptionCheck(TAdditionalOptionCheck check);

// A block restricted to clients is offered when one of them is switched on;
// an empty list restricts nothing.
bool ClientsAllowed(const QStringList &clients);
