#pragma once

#include <QStringList>

// A block restricted to clients is offered when the configuration's
// additional options hold "client=" and one of them (letter case ignored);
// an empty list restricts nothing.
bool ClientsAllowed(const QStringList &clients);
