#pragma once

// The byte order of 4-byte values exchanged with other devices.
enum TRealDtCommMode { rdtIntel, rdtModcom, rdtSwappedModcom };
