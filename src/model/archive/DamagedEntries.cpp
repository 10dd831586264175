/*
 * Links the collectors alive on a thread into a stack through FOuter, so they must be destroyed in
 * reverse order of creation.
 */
#include "model/archive/DamagedEntries.h"

#include "model/log/LogManager.h"

namespace {

thread_local TDamagedEntries *Current = nullptr;
thread_local QString LoadingEntry;

} // namespace

TDamagedEntries::TDamagedEntries() : FOuter(Current)
{
    Current = this;
    // Otherwise a report made before the first Loading would keep an entry from earlier reading.
    LoadingEntry.clear();
}

TDamagedEntries::~TDamagedEntries()
{
    Current = FOuter;
}

void TDamagedEntries::Loading(const QString &entryName)
{
    if (Current)
        LoadingEntry = entryName;
}

void TDamagedEntries::Report(const QString &message)
{
    ShowMessageLine(message);
    Keep(LoadingEntry);
}

void TDamagedEntries::KeepLoading()
{
    Keep(LoadingEntry);
}

void TDamagedEntries::Keep(const QString &entryName)
{
    // An entry reported twice is listed once.
    if (Current && !entryName.isEmpty() && !Current->FEntries.contains(entryName))
        Current->FEntries << entryName;
}
