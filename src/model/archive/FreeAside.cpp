#include "model/archive/FreeAside.h"

#include <QFile>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The one worker that closes what was held, started with the first file
// handed over and stopped at exit, once it closed everything.
class TCloser {
public:
    ~TCloser()
    {
        {
            const std::lock_guard<std::mutex> lock(FLock);
            FStopping = true;
        }
        FChanged.notify_all();
        if (FWorker.joinable())
            FWorker.join();
    }

    void Close(int handle)
    {
        {
            const std::lock_guard<std::mutex> lock(FLock);
            if (!FWorker.joinable() && !Start()) {
                // No thread to be had: freed here, as without a worker.
                ::close(handle);
                return;
            }
            FHandles.push_back(handle);
        }
        FChanged.notify_all();
    }

    void Wait()
    {
        std::unique_lock<std::mutex> lock(FLock);
        FChanged.wait(lock, [this] { return FHandles.empty() && !FClosing; });
    }

private:
    bool Start()
    {
        try {
            FWorker = std::thread([this] { Work(); });
            return true;
        } catch (const std::system_error &) {
            return false;
        }
    }

    void Work()
    {
        std::unique_lock<std::mutex> lock(FLock);
        for (;;) {
            FChanged.wait(lock, [this] { return FStopping || !FHandles.empty(); });
            if (FHandles.empty())
                return;
            std::vector<int> handles;
            handles.swap(FHandles);
            FClosing = true;
            lock.unlock();
            for (const int handle : handles)
                ::close(handle);
            lock.lock();
            FClosing = false;
            FChanged.notify_all();
        }
    }

    std::mutex FLock;
    std::condition_variable FChanged;
    std::vector<int> FHandles;
    bool FClosing = false;
    bool FStopping = false;
    std::thread FWorker;
};

TCloser &Closer()
{
    static TCloser closer;
    return closer;
}

} // namespace

TFreeAside::TFreeAside(const QString &path)
{
    // A handle on the name alone: it needs no permission to read the file,
    // and it keeps the file as any open handle does.
    FHandle = ::open(QFile::encodeName(path).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
}

TFreeAside::~TFreeAside()
{
    if (FHandle >= 0)
        Closer().Close(FHandle);
}

bool TFreeAside::Remove(const QString &path)
{
    const TFreeAside removed(path);
    return QFile::remove(path);
}

void TFreeAside::Wait()
{
    Closer().Wait();
}
