#include "comm/online/Upload.h"

#include "comm/interface/CommInterface.h"
#include "comm/link/CommLink.h"
#include "comm/protocol/Lnk05pp.h"
#include "model/archive/ZipFile.h"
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

} // namespace

bool ReadProjectSource(TLnk05pp &protocol, QByteArray &source, QString &failure,
                       const std::function<bool(qint64 read, qint64 total)> &chunkRead)
{
    source.clear();
    bool whole = false;
    const std::vector<TRemoteFileDescriptor> files = protocol.ReadFileSystem(&whole);
    // A table cut short may have lost the entry: that is the link's failure,
    // not a controller without a source.
    if (!whole) {
        failure = _("Comm. failure");
        return false;
    }
    const auto entry = std::find_if(files.begin(), files.end(), [](const TRemoteFileDescriptor &file) {
        return file.status == ProjectSourceStatus;
    });
    // An entry of no bytes holds no project: saved, it emptied the file the
    // user chose to overwrite.
    if (entry == files.end() || entry->dataSize == 0) {
        failure = _("PLC does not have code information for upload.");
        return false;
    }
    // An entry that does not lie inside user flash is no project source.
    if (!protocol.GetFlashConfig() ||
        qint64(entry->dataAddress) + qint64(entry->dataSize) > protocol.FlashSize() - MemoryMap::UserFlashOffset) {
        failure = _("Comm. failure");
        return false;
    }
    // The source grows as its chunks arrive: the size is only the
    // controller's word, and reserving it would take up to the whole flash
    // before a byte is read.
    const qint64 total = entry->dataSize;
    char chunk[ChunkSize];
    for (qint64 read = 0; read < total;) {
        const int length = int(std::min<qint64>(ChunkSize, total - read));
        if (!protocol.ReadMem(mdUserFlash, reinterpret_cast<quint8 *>(chunk), entry->dataAddress + quint32(read),
                              length)) {
            failure = _("Comm. failure");
            return false;
        }
        source.append(chunk, length);
        read += length;
        // A stop after the last chunk comes too late to matter.
        if (!chunkRead(read, total) && read < total)
            return false;
    }
    return true;
}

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
    QByteArray source;
    QString failure;
    const bool read = ReadProjectSource(protocol, source, failure, [this](qint64 done, qint64 total) {
        QMetaObject::invokeMethod(
            &FRelay,
            [host = FHost, done, total] {
                if (host)
                    host->ShowProgress(done, total);
            },
            Qt::QueuedConnection);
        return !FCancelled;
    });
    if (!read) {
        if (!failure.isEmpty())
            Message(failure);
        return false;
    }
    // The file table belongs to the image the controller keeps, and a
    // project source that no image since has stored again may be cut, run
    // on or overwritten by a longer image: only a whole archive is a
    // project to give back.
    if (const QString fault = TZipFile::WholeArchiveFault(source); !fault.isEmpty()) {
        Message(Format(_("The project kept in the PLC is damaged or does not belong to the program it keeps (%s): "
                         "nothing was written. Download the project with source again to keep it in the PLC."),
                       {fault}));
        return false;
    }
    if (!SaveTarget(source))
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
