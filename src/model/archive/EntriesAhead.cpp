#include "model/archive/EntriesAhead.h"

namespace {

// The room given to the workers, all entries of a set together: a damaged
// directory may claim any size, and an entry past it is read into room its
// reader allocates.
constexpr qint64 kMostRoom = qint64(64) << 20;

} // namespace

TEntriesAhead::TEntriesAhead(std::shared_ptr<const TZipImage> image, std::vector<TEntry> entries, QByteArray password,
                             int helpers)
    : FImage(std::move(image)), FEntries(std::move(entries)), FPassword(std::move(password)), FResults(Room(FEntries)),
      FJobs(FEntries.size(), helpers, [this](size_t i) {
          TResult &result = FResults[i];
          result.Read = FImage->Read(FEntries[i].Index, FEntries[i].Expected, FPassword, result.Data);
      })
{
}

std::vector<TEntriesAhead::TResult> TEntriesAhead::Room(const std::vector<TEntry> &entries)
{
    // On the thread that takes the entries, from memory it reserved for
    // the model (THeapReserve): a worker inflating into memory of its own
    // faults in page after fresh page that this thread has already mapped.
    // One byte more than the size, as the inflating wants.
    std::vector<TResult> results(entries.size());
    qint64 given = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const qint64 room = qint64(entries[i].Expected.Size) + 1;
        if (entries[i].Index < 0 || given + room > kMostRoom)
            continue;
        results[i].Data.reserve(room);
        given += room;
    }
    return results;
}

bool TEntriesAhead::Take(size_t i, QByteArray &data)
{
    FJobs.Need(i);
    data = std::move(FResults[i].Data);
    return FResults[i].Read;
}
