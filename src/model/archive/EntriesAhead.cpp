#include "model/archive/EntriesAhead.h"

TEntriesAhead::TEntriesAhead(std::shared_ptr<const TZipImage> image, std::vector<TEntry> entries, QByteArray password,
                             int helpers)
    : FImage(std::move(image)), FEntries(std::move(entries)), FPassword(std::move(password)), FResults(FEntries.size()),
      FJobs(FEntries.size(), helpers, [this](size_t i) {
          TResult &result = FResults[i];
          result.Read = FImage->Read(FEntries[i].Index, FEntries[i].Expected, FPassword, result.Data);
      })
{
}

bool TEntriesAhead::Take(size_t i, QByteArray &data)
{
    FJobs.Need(i);
    data = std::move(FResults[i].Data);
    return FResults[i].Read;
}
