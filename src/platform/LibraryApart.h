#pragma once

// Opens a shared library the program reaches only through dlsym (the ZIP
// library, a Qt plug-in), resolving its symbols within its own dependencies
// first: looked up the ordinary way, each of its symbols, most of them its
// own or the C library's, is sought first through every library the
// program loaded at its start (some fifty, for Qt), which made the ZIP
// library's load (with the crypto library it links) cost three times what
// the same load costs alone. That lookup order is taken only where nothing
// replaces the C library's allocator (a sanitizer, a preloaded allocator):
// the library and the program hand each other memory to free. Returns the
// handle, or null with dlerror() set; the flags are RTLD_NOW | RTLD_LOCAL
// otherwise.
void *OpenLibraryApart(const char *path);

// Whether OpenLibraryApart keeps a library's lookups to its own
// dependencies in this process.
bool LibrariesLoadApart();
