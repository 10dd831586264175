#include "platform/LibraryApart.h"

#include <dlfcn.h>

namespace {

// The sanitizers replace the allocator and more of the C library, and
// refuse a library that binds past them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Whether the allocator the program calls is the C library's own.
bool UsesTheCLibrarysAllocator()
{
    void *const c = dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!c)
        return false;
    bool own = true;
    for (const char *name : {"malloc", "free", "calloc", "realloc"})
        own = own && dlsym(RTLD_DEFAULT, name) == dlsym(c, name);
    dlclose(c);
    return own;
}

} // namespace

bool LibrariesLoadApart()
{
#ifdef RTLD_DEEPBIND
    static const bool apart = !kSanitized && UsesTheCLibrarysAllocator();
    return apart;
#else
    return false;
#endif
}

void *OpenLibraryApart(const char *path)
{
    int flags = RTLD_NOW | RTLD_LOCAL;
#ifdef RTLD_DEEPBIND
    if (LibrariesLoadApart())
        flags |= RTLD_DEEPBIND;
#endif
    return dlopen(path, flags);
}
