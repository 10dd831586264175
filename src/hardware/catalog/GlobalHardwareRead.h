#pragma once

#include <QString>
#include <future>
#include <memory>

class TGlobalHardware;

// The catalog of a file read on a thread of its own while the window's
// thread goes on building the window: Catalog() is the object to refer
// to meanwhile, unread until Take(). Take() waits for the read, shows a
// failure to open as opening the catalog on this thread shows it, raises
// what the read raised and hands the catalog over, ready for queries on
// this thread.
class TGlobalHardwareRead {
public:
    explicit TGlobalHardwareRead(const QString &fileName);
    ~TGlobalHardwareRead();
    TGlobalHardwareRead(const TGlobalHardwareRead &) = delete;
    TGlobalHardwareRead &operator=(const TGlobalHardwareRead &) = delete;

    TGlobalHardware &Catalog() const { return *FCatalog; }
    std::unique_ptr<TGlobalHardware> Take();

private:
    std::unique_ptr<TGlobalHardware> FCatalog;
    std::future<void> FRead;
};
