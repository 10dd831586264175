#pragma once

#include "platform/K7Exception.h"

#include <zip.h>

// The libzip functions the archive code calls.
#define K7_ZIP_FUNCTIONS(X)                                                                                            \
    X(zip_close)                                                                                                       \
    X(zip_delete)                                                                                                      \
    X(zip_discard)                                                                                                     \
    X(zip_error_clear)                                                                                                 \
    X(zip_error_code_zip)                                                                                              \
    X(zip_error_fini)                                                                                                  \
    X(zip_error_init)                                                                                                  \
    X(zip_error_init_with_code)                                                                                        \
    X(zip_error_set)                                                                                                   \
    X(zip_error_strerror)                                                                                              \
    X(zip_error_to_data)                                                                                               \
    X(zip_fclose)                                                                                                      \
    X(zip_file_add)                                                                                                    \
    X(zip_file_get_error)                                                                                              \
    X(zip_file_rename)                                                                                                 \
    X(zip_file_replace)                                                                                                \
    X(zip_file_set_encryption)                                                                                         \
    X(zip_file_strerror)                                                                                               \
    X(zip_fopen_index_encrypted)                                                                                       \
    X(zip_fread)                                                                                                       \
    X(zip_get_error)                                                                                                   \
    X(zip_get_name)                                                                                                    \
    X(zip_get_num_entries)                                                                                             \
    X(zip_open)                                                                                                        \
    X(zip_open_from_source)                                                                                            \
    X(zip_set_file_compression)                                                                                        \
    X(zip_source_buffer_create)                                                                                        \
    X(zip_source_close)                                                                                                \
    X(zip_source_error)                                                                                                \
    X(zip_source_free)                                                                                                 \
    X(zip_source_function)                                                                                             \
    X(zip_source_keep)                                                                                                 \
    X(zip_source_make_command_bitmap)                                                                                  \
    X(zip_source_open)                                                                                                 \
    X(zip_source_read)                                                                                                 \
    X(zip_source_stat)                                                                                                 \
    X(zip_stat_index)                                                                                                  \
    X(zip_stat_init)                                                                                                   \
    X(zip_strerror)

// The ZIP library cannot be loaded: no archive can be read or written, and
// none is damaged; the user must be told so.
class TZipLibraryMissing : public K7Exception {
public:
    using K7Exception::K7Exception;
};

// The shared-object name of the ZIP library the build found.
extern const char *const KZipSoname;

// libzip, loaded when the first archive is opened instead of at every
// start: the library and what it links (the crypto library above all) cost
// the start thousands of symbol relocations and hundreds of page faults,
// and most starts open one project at most, later. Its functions are
// called through this table, under their own names.
class TZipLibrary {
public:
    // Loads the library of that shared-object name and looks up every
    // function; raises a TZipLibraryMissing naming the library when it cannot be
    // loaded or lacks one.
    explicit TZipLibrary(const char *soname);
    ~TZipLibrary();
    TZipLibrary(const TZipLibrary &) = delete;
    TZipLibrary &operator=(const TZipLibrary &) = delete;

    // The library the build was configured with, loaded by the first call
    // from any thread and kept until the process ends. A load that fails
    // raises, and the next call tries again.
    static const TZipLibrary &Get();
    // For the tests: the shared-object name the next load of Get() uses
    // (nullptr: the configured one again).
    static void UseSonameForTests(const char *soname);

#define K7_ZIP_POINTER(name) decltype(&::name) name = nullptr;
    K7_ZIP_FUNCTIONS(K7_ZIP_POINTER)
#undef K7_ZIP_POINTER

private:
    void *FHandle = nullptr;
};
