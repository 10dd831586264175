#include "model/xml/SharedText.h"

#include <QHashFunctions>
#include <array>
#include <memory>

namespace {

// Texts kept per thread, by their hash: a newer text takes an older one's
// place, so what is kept stays small and a look-up costs one comparison.
constexpr size_t kSharedSlots = 4096;
// Longer texts are rarely repeated and not worth keeping.
constexpr qsizetype kLongestShared = 64;

using TSharedSlots = std::array<QString, kSharedSlots>;

TSharedSlots &SharedSlots()
{
    static thread_local std::unique_ptr<TSharedSlots> kept = std::make_unique<TSharedSlots>();
    return *kept;
}

} // namespace

QString SharedText(QStringView text)
{
    if (text.isEmpty() || text.size() > kLongestShared)
        return text.toString();
    QString &slot = SharedSlots()[qHash(text) % kSharedSlots];
    if (slot != text)
        slot = text.toString();
    return slot;
}
