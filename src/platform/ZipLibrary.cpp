/*
 * Loads libzip at run time and shares one table of its functions across the process. Once a load
 * has succeeded, Get() answers from an atomic pointer without locking; until then callers queue on
 * the mutex and one of them builds the table. A constructor that raises leaves the pointer null.
 */
#include "platform/ZipLibrary.h"

#include "platform/Format.h"
#include "platform/LibraryApart.h"
#include "platform/Translate.h"

#include <QString>
#include <atomic>
#include <dlfcn.h>
#include <memory>
#include <mutex>

namespace {

std::mutex GZipLoading;
std::atomic<const TZipLibrary *> GZipLoaded{nullptr};
const char *GZipSonameForTests = nullptr;

[[noreturn]] void FailZipLoad(const char *soname, const char *detail)
{
    throw TZipLibraryMissing(Format(_("The ZIP library %s cannot be loaded: %s"),
                                    {QString::fromUtf8(soname), QString::fromUtf8(detail ? detail : "")}));
}

} // namespace

TZipLibrary::TZipLibrary(const char *soname)
{
    FHandle = OpenLibraryApart(soname);
    if (!FHandle)
        FailZipLoad(soname, dlerror());
// Raising from the constructor means the destructor will not run, so the handle is closed by hand.
// The error text is copied first, since dlclose may overwrite it.
#define K7_ZIP_RESOLVE(name)                                                                                           \
    name = reinterpret_cast<decltype(name)>(dlsym(FHandle, #name));                                                    \
    if (!name) {                                                                                                       \
        const QByteArray detail = dlerror();                                                                           \
        dlclose(FHandle);                                                                                              \
        FailZipLoad(soname, detail.constData());                                                                       \
    }
    K7_ZIP_FUNCTIONS(K7_ZIP_RESOLVE)
#undef K7_ZIP_RESOLVE
}

TZipLibrary::~TZipLibrary()
{
    dlclose(FHandle);
}

const TZipLibrary &TZipLibrary::Get()
{
    if (const TZipLibrary *loaded = GZipLoaded.load(std::memory_order_acquire))
        return *loaded;
    const std::lock_guard lock(GZipLoading);
    // Another thread may have finished loading while this one waited; the mutex orders the two, so
    // relaxed is enough.
    if (const TZipLibrary *loaded = GZipLoaded.load(std::memory_order_relaxed))
        return *loaded;
    // Never freed: archives may be closed by destructors of static objects.
    const TZipLibrary *loaded = new TZipLibrary(GZipSonameForTests ? GZipSonameForTests : KZipSoname);
    // Pairs with the acquire load above, so a reader sees the table filled.
    GZipLoaded.store(loaded, std::memory_order_release);
    return *loaded;
}

void TZipLibrary::UseSonameForTests(const char *soname)
{
    // Changes nothing once Get() has loaded. The pointer is kept, so the text must outlive the
    // load.
    const std::lock_guard lock(GZipLoading);
    GZipSonameForTests = soname;
}
