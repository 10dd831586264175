#pragma once

#include <QString>

// The byte order of 4-byte values exchanged with other devices.
enum TRealDtCommMode { rdtIntel, rdtModcom, rdtSwappedModcom };

// The inspector's texts of a byte order (translated) and back; an unknown
// text reads as rdtIntel.
QString RealDtCommModeToText(TRealDtCommMode mode);
TRealDtCommMode TextToRealDtCommMode(const QString &text);
