#include "comm/online/Upload.h"

#include "comm/interface/CommInterface.h"
#include "comm/link/CommLink.h"
#include "comm/protocol/Lnk05pp.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QThread>
#include <algorithm>

namespace {

// The file table's status of the project source.
constexpr quint32 ProjectSourceStatus = 0;
// User flash begins this far into the controller's flash.
constexpr qint64 UserFlashOffset = qint64(MemoryMap::UserFlash) - qint64(MemoryMap::Flash);

} // namespace

TUpload::TUpload(std::unique_ptr<TCommInterface> settings, const QString &target, IUploadHost *host)
    : FSettings(std::move(settings)), FTarget(target), FHost(host)
{
}

TUpload::~TUpload()
{
    Cancel();
    if (FThread)
        FThread->wait();
}

void TUpload::Start()
{
    FCancelled = false;
    FSuccess = false;
    FRunning = true;
    FThread.reset(QThread::create([this] {
        Execute();
        FRunning = false;
    }));
    FThread->start();
}

bool TUpload::Collect()
{
    if (!FThread || FRunning)
        return false;
    FThread->wait();
    FThread.reset();
    QCoreApplication::sendPostedEvents(&FRelay);
    return true;
}

void TUpload::Execute()
{
    TCommLink link(*FSettings);
    TLnk05pp &protocol = link.Protocol();
    const TLoadedProtocol loaded(protocol);
    if (!loaded.Loaded()) {
        Message(_("Comm. port not available"));
        return;
    }
    FSuccess = Transfer(protocol);
}

bool TUpload::Transfer(TLnk05pp &protocol)
{
    const std::vector<TRemoteFileDescriptor> files = protocol.ReadFileSystem();
    const auto source = std::find_if(files.begin(), files.end(), [](const TRemoteFileDescriptor &file) {
        return file.status == ProjectSourceStatus;
    });
    if (source == files.end()) {
        Message(_("PLC does not have code information for upload."));
        return false;
    }
    // An entry that does not lie inside user flash is no project source.
    if (!protocol.GetFlashConfig() ||
        qint64(source->dataAddress) + qint64(source->dataSize) > protocol.FlashSize() - UserFlashOffset) {
        Message(_("Comm. failure"));
        return false;
    }
    const qint64 total = source->dataSize;
    QByteArray bytes;
    bytes.reserve(total);
    char chunk[ChunkSize];
    for (qint64 read = 0; read < total;) {
        if (FCancelled)
            return false;
        const int length = int(std::min<qint64>(ChunkSize, total - read));
        if (!protocol.ReadMem(mdUserFlash, reinterpret_cast<quint8 *>(chunk), source->dataAddress + quint32(read),
                              length)) {
            Message(_("Comm. failure"));
            return false;
        }
        bytes.append(chunk, length);
        read += length;
        QMetaObject::invokeMethod(
            &FRelay,
            [host = FHost, read, total] {
                if (host)
                    host->ShowProgress(read, total);
            },
            Qt::QueuedConnection);
    }
    if (!SaveTarget(bytes))
        return false;
    Message(_("Upload completed OK."));
    return true;
}

bool TUpload::SaveTarget(const QByteArray &source)
{
    QSaveFile file(FTarget);
    if (file.open(QIODevice::WriteOnly) && file.write(source) == source.size() && file.commit())
        return true;
    Message(Format(_("Cannot write the file %s: %s"), {QDir::toNativeSeparators(FTarget), file.errorString()}));
    return false;
}

void TUpload::Message(const QString &message)
{
    QMetaObject::invokeMethod(
        &FRelay,
        [host = FHost, message] {
            if (host)
                host->ShowMessage(message);
        },
        Qt::QueuedConnection);
}
