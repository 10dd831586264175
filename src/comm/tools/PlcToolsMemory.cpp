/*
 * Moves whole blocks of memory between files and the controller: Dump reads the data memory into a
 * file, SendToRam writes a file into it, and SendImage writes a built image into user flash. File
 * checks come before the connection, so a wrong file never disturbs the controller. Dump gets its
 * bytes through ReadDumpBlock, which repeats failed reads, while the two sending operations give
 * up at the first failed write. SendToRam may stop a running controller through SwitchToProg and
 * starts it again at the end.
 */
#include "build/image/ImageLayout.h"
#include "comm/frame/PayloadWriter.h"
#include "comm/interface/CommInterface.h"
#include "comm/protocol/Lnk05pp.h"
#include "comm/tools/PlcTools.h"
#include "comm/tools/PlcToolsConnection.h"
#include "comm/tools/PlcToolsHost.h"
#include "comm/tools/PlcToolsProgress.h"
#include "model/checksum/Crc32.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Reads that a dump block may take, and after which of them the port is
// opened again.
constexpr int ReadAttempts = 5;
constexpr int ReopenAfter = 3;
// SendToRam looks for a cancel and reports progress once per chunk, so a full data memory of
// 262144 bytes goes out in 2048 writes.
constexpr int RamChunk = 128;

bool NotRunning(TPlcRunningStatus status)
{
    return status != prsRun;
}

// The whole file; a file that cannot be read raises.
QByteArray ReadWholeFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw K7Exception(Format(_("Can't load file %s"), {QDir::toNativeSeparators(fileName)}));
    return file.readAll();
}

// An image file's header gives its length and checksum.
bool HeaderAgrees(const QByteArray &file)
{
    const qint64 header = ImageLayout::ImageFileHeaderSize;
    // A file shorter than the header is refused first, because the reads below would run past its
    // end.
    if (file.size() < header)
        return false;
    const auto *bytes = reinterpret_cast<const quint8 *>(file.constData());
    // The length counts only what follows the header, and the checksum covers the same part: with
    // 1000 bytes after the header, the first field must hold 1000.
    return LittleEndian32(bytes) == quint32(file.size() - header) &&
           LittleEndian32(bytes + 4) == BufferCRC32(bytes + header, file.size() - header);
}

} // namespace

QString TPlcTools::DumpFileName(const QString &settingsFolder, const QDateTime &now)
{
    // The name resolves to one second, so a second dump within that second gets the same name and
    // Dump asks before overwriting.
    return settingsFolder + QStringLiteral("/dump/") + now.toString(QStringLiteral("yyyyMMdd_HHmmss")) +
           QStringLiteral(".dmp");
}

bool TPlcTools::ReadDumpBlock(TConnection &connection, int block, quint8 *data)
{
    for (int attempt = 1; attempt <= ReadAttempts; ++attempt) {
        if (connection.Protocol().ReadMem(mdRAM, data, quint32(block * DumpBlockSize), DumpBlockSize))
            return true;
        // No pause follows the last attempt, as nothing is left to wait for.
        if (attempt == ReadAttempts)
            break;
        FHost.Pause(800);
        // After the third failure the port is closed and opened again, so attempts 4 and 5 run on
        // a fresh port. A block that fails all five times has waited 4200 ms: four pauses of 800
        // and one of 1000. A port that does not open again ends the attempts at once.
        if (attempt == ReopenAfter) {
            connection.Port().Close();
            FHost.Pause(1000);
            if (!connection.Port().Open())
                break;
        }
    }
    FHost.ShowMessage(_("Communication failed!"));
    return false;
}

bool TPlcTools::Dump(QString &fileName)
{
    FHost.ShowProgress(0, DumpBlocks, 0);
    // The generated name goes back to the caller through the reference, even if the dump fails
    // later.
    if (fileName.isEmpty())
        fileName = DumpFileName(FSettingsFolder, QDateTime::currentDateTime());
    // This also succeeds when the directory is already there.
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath())) {
        FHost.ShowMessage(_("Can't create directory ") + QDir::toNativeSeparators(QFileInfo(fileName).absolutePath()));
        return false;
    }
    if (QFileInfo::exists(fileName) &&
        !FHost.Confirm(Format(_("File %s already exists. Confirm to overwrite?"), {fileName})))
        return false;
    const std::unique_ptr<TConnection> connection = Connect();
    if (!connection)
        return false;
    QByteArray memory;
    memory.reserve(DataMemorySize);
    quint8 block[DumpBlockSize];
    bool complete = true;
    for (int n = 0; n < DumpBlocks; ++n) {
        // A block that stays unreadable ends the reading, but the blocks before it are still
        // saved. If block 10 fails, the file gets blocks 0 to 9, which is 2560 bytes, and the
        // result is false.
        if (!ReadDumpBlock(*connection, n, block)) {
            complete = false;
            break;
        }
        // Leaves before the output file is opened, so an older file of that name stays as it was.
        if (FHost.Cancelled())
            return false;
        memory.append(reinterpret_cast<const char *>(block), DumpBlockSize);
        FHost.ShowProgress(n + 1, DumpBlocks, qint64(n + 1) * DumpBlockSize);
    }
    // QSaveFile writes to a temporary file and puts it in place of the old one at commit; leaving
    // before that keeps the old content.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(memory) != memory.size() || !file.commit()) {
        FHost.ShowMessage(
            Format(_("Cannot write the file %s: %s"), {QDir::toNativeSeparators(fileName), file.errorString()}));
        return false;
    }
    return complete;
}

bool TPlcTools::FileGiven(const QString &fileName, const QString &noName, const QString &missing)
{
    if (fileName.isEmpty()) {
        FHost.ShowMessage(noName);
        return false;
    }
    if (!QFileInfo::exists(fileName)) {
        FHost.ShowMessage(Format(missing, {fileName}));
        return false;
    }
    return true;
}

bool TPlcTools::SwitchToProg(TLnk05pp &protocol, bool &switched)
{
    switched = false;
    // Uses the status from the last ReadInfo, so the connection has to come from
    // ConnectReadingInfo.
    if (protocol.RunningStatus() != prsRun)
        return true;
    if (!FHost.Confirm(_("PLC is in RUN mode. Confirm change to PRG mode? All outputs will be turned off.")))
        return false;
    protocol.ForcePrg();
    FHost.Pause(1000);
    if (!WaitForStatus(protocol, NotRunning)) {
        FHost.ShowMessage(_("Can't set Prog Mode. Please turn PLC energy OFF and ON, and try again."));
        return false;
    }
    // Set only once the controller is known to have left RUN, because SendToRam decides by it
    // whether to start the controller again.
    switched = true;
    return true;
}

bool TPlcTools::SendToRam(const QString &fileName)
{
    FHost.ShowProgress(0, 100, 0);
    if (!FileGiven(fileName, _("Select the file to be sent to PLC."), _("File %s does not exist.")))
        return false;
    const QByteArray bytes = ReadWholeFile(fileName);
    if (bytes.size() > DataMemorySize) {
        FHost.ShowMessage(Format(_("File %s is larger than the PLC memory (%d bytes)."), {fileName, DataMemorySize}));
        return false;
    }
    const std::unique_ptr<TConnection> connection = ConnectReadingInfo();
    if (!connection)
        return false;
    TLnk05pp &protocol = connection->Protocol();
    bool switched = false;
    if (!SwitchToProg(protocol, switched))
        return false;
    const auto *data = reinterpret_cast<const quint8 *>(bytes.constData());
    bool sent = true;
    for (qint64 offset = 0; offset < bytes.size() && !FHost.Cancelled();) {
        // The last chunk takes what is left: 300 bytes go out as 128, 128 and 44. An empty file
        // sends nothing and counts as sent.
        const int chunk = int(qMin<qint64>(RamChunk, bytes.size() - offset));
        if (!protocol.WriteMem(mdRAM, data + offset, quint32(offset), chunk)) {
            FHost.ShowMessage(_("Communication failed!"));
            sent = false;
            break;
        }
        offset += chunk;
        FHost.ShowProgress(offset, bytes.size(), offset);
    }
    // Done after a failed or cancelled send as well, but a controller that was not in RUN before
    // is left stopped.
    if (switched)
        protocol.ForceRun();
    return sent;
}

bool TPlcTools::SendImage(const QString &fileName)
{
    if (!FileGiven(fileName, _("Inform the pre-compiled image bin file name"), _("File %s doesn't exist")))
        return false;
    QByteArray bytes = ReadWholeFile(fileName);
    // Has to come before the padding below, since an added byte would no longer agree with the
    // header's length and checksum.
    if (!HeaderAgrees(bytes)) {
        FHost.ShowMessage(
            Format(_("The length and checksum at the start of %s do not match its contents."), {fileName}));
        return false;
    }
    // The controller writes flash in 16-bit words.
    if (bytes.size() % 2)
        bytes.append(char(0xFF));
    const std::unique_ptr<TConnection> connection = Connect();
    if (!connection)
        return false;
    TLnk05pp &protocol = connection->Protocol();
    // Shows that the controller answers, and comes before FlashSize is used for the space check.
    if (!protocol.GetFlashConfig()) {
        FHost.ShowMessage(_("Controller is not connected"));
        return false;
    }
    // The header is written along with the rest, so the whole file, padding included, has to fit
    // behind the offset of user flash.
    if (bytes.size() > protocol.FlashSize() - MemoryMap::UserFlashOffset) {
        FHost.ShowMessage(Format(_("File %s does not fit the PLC user flash."), {fileName}));
        return false;
    }
    // Flash is written only after the controller has accepted PROG mode; up to here nothing in it
    // has changed.
    if (!protocol.ForcePrg()) {
        FHost.ShowMessage(_("Can't set PROG mode"));
        return false;
    }
    TPlcToolsProgress progress(FHost);
    if (!protocol.WriteMem(mdUserFlash, reinterpret_cast<const quint8 *>(bytes.constData()), 0, bytes.size(),
                           &progress)) {
        FHost.ShowMessage(_("Failed sending file to PLC"));
        return false;
    }
    protocol.ForceReset();
    FHost.ShowMessage(_("Download sucessfull"));
    return true;
}
