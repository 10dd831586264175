#pragma once

#include <QString>

// Holds a file open across the removal of its last name (a rename over it,
// or a remove), so that the file system frees its blocks when a worker
// closes it afterwards rather than within that call. Freeing a file of
// megabytes costs the file system milliseconds: a save that turns its
// backups over would pay them on the user's path, after the file itself is
// safe. Nothing changes meanwhile but when the space comes back: the name
// goes at once, as it would have, and nobody can reach the blocks held a
// little longer (a process that ends closes them, and a file system
// mounted after a crash frees them).
class TFreeAside {
public:
    // Opens the file (the name itself, should it be a link) when it
    // exists; nothing otherwise.
    explicit TFreeAside(const QString &path);
    // Hands what it holds to the worker, which closes it.
    ~TFreeAside();
    TFreeAside(const TFreeAside &) = delete;
    TFreeAside &operator=(const TFreeAside &) = delete;

    // Removes the file, its blocks freed aside; false when it was not
    // removed.
    static bool Remove(const QString &path);
    // Waits until everything handed over is closed.
    static void Wait();

private:
    int FHandle = -1;
};
