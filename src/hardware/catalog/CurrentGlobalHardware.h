#pragma once

#include <QString>
#include <memory>

class TGlobalHardware;

// The hardware catalog of the run, which controllers place devices from
// and migrate hardware through; nullptr while none is installed.
TGlobalHardware *GlobalHardware();
// Installs the catalog (not owned); nullptr removes it.
void SetGlobalHardware(TGlobalHardware *hardware);
// Opens the catalog database of that file and reads its families, device
// profiles and temperature tables; client-reserved rows follow the
// additionalOptions setting.
std::unique_ptr<TGlobalHardware> CreateGlobalHardware(const QString &fileName);
// The same for the programs that can do nothing without a catalog (the
// batch build, the example's writer, the benchmarks): a catalog that cannot
// be opened raises K7Exception with the catalog's message.
std::unique_ptr<TGlobalHardware> CreateRequiredGlobalHardware(const QString &fileName);
