#pragma once

#include "comm/protocol/MemoryDevice.h"
#include "comm/protocol/RemoteFileDescriptor.h"
#include "comm/tools/PlcToolsSettings.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

class IPlcToolsHost;
class TCommInterface;
class TDevicesProfiles;
class TLnk05pp;

// What "Read Info." shows of a controller.
struct TPlcInformation {
    TPlcRunningStatus Status = prsProg;
    QString SpiVersion, FirmwareVersion, ProjectName;
    quint32 ProjectChecksum = 0;
    quint8 SiliconVersion = 0;
    std::vector<TRemoteFileDescriptor> Files;

    QString StatusText() const;
    QString ChecksumText() const;
    QString SiliconText() const;
    // "Project Source", "OPC Descriptor" or "Unknown".
    static QString FileKindText(quint32 status);
};

// The connected controller's firmware, as the firmware chooser shows it.
struct TPlcFirmwareIdentity {
    quint8 SiliconVersion = 0;
    QString Version;       // the release part of the firmware text
    QString DateDigits;    // yyyymmdd
    QString FormattedDate; // dd/mm/yyyy
    QString CpuFamily;     // two characters
};

// A communication module found in the controller's racks.
struct TSlaveEntry {
    QString Text;
    quint32 Data = 0; // slot × 65536 + type byte × 256 + variant byte

    int Slot() const { return int(Data >> 16); }
    quint16 TypeWord() const { return quint16(Data & 0xFFFF); }
};

// The converted CPU firmware's size and checksum.
struct TFirmwareImage {
    qint64 Size = 0;
    quint32 Crc = 0;
};

// The operations of the controller tools: each applies the connection
// settings, connects its own link, talks to the controller, reports through
// the host and disconnects, also when it fails. One operation runs at a
// time; an object lives as long as its window.
class TPlcTools {
public:
    // `settingsFolder`: where the frame log lies and dumps go.
    TPlcTools(IPlcToolsHost &host, QString settingsFolder);
    TPlcTools(const TPlcTools &) = delete;
    TPlcTools &operator=(const TPlcTools &) = delete;
    ~TPlcTools();

    // The settings the next operation applies.
    void SetSettings(const TPlcToolsSettings &settings) { FSettings = settings; }

    bool Test();
    bool ReadInformation(TPlcInformation &information);
    bool Synchronize(const QDateTime &now);
    bool ReadDateTime(QDateTime &time);

    // The settings folder's "dump" file named after the time.
    static QString DumpFileName(const QString &settingsFolder, const QDateTime &now);
    // Reads the controller's data memory, 1024 blocks of 256 bytes, into
    // the file (a name is generated when empty). The file replaces an older
    // one only once written; a cancelled dump writes none.
    bool Dump(QString &fileName);
    // Writes a file of at most the data memory's size into it.
    bool SendToRam(const QString &fileName);
    // Writes a build's `<controller>.image.bin` into user flash and resets
    // the controller; an image whose header disagrees with its bytes, or
    // that does not fit user flash, is refused before anything changes.
    bool SendImage(const QString &fileName);

    // The connected controller's firmware, for the firmware chooser.
    bool ReadPlcInfo(TPlcFirmwareIdentity &identity);
    // Checks the file against the controller, brings the controller into
    // security mode, converts the file and writes it into program flash;
    // stops at the first step that fails.
    bool WriteCpuFirmware(const QString &fileName, const QString &version, const QString &dateDigits,
                          TFirmwareImage &image);

    // The communication modules of the controller's racks; `closeWindow`
    // is set when the controller did not answer.
    bool FindSlaves(const TDevicesProfiles *profiles, std::vector<TSlaveEntry> &slaves, bool &closeWindow);
    // Over the connection the last "Find Slaves" applied.
    bool WriteSlaveFirmware(const TSlaveEntry *slave, const QString &fileName, const TDevicesProfiles *profiles);

    // The data memory a dump reads and a file sent into it may fill.
    static constexpr int DumpBlocks = 1024;
    static constexpr int DumpBlockSize = 256;
    static constexpr qint64 DataMemorySize = qint64(DumpBlocks) * DumpBlockSize;

private:
    class TConnection;
    // Applies the settings (unless told not to) and connects; nullptr after
    // the host was told why (`loadFailure` when the port did not open).
    std::unique_ptr<TConnection> Connect(bool apply = true, const QString &loadFailure = QString());
    // Connects and reads the controller's information (its state); nullptr
    // after the host was told why.
    std::unique_ptr<TConnection> ConnectReadingInfo();
    bool Apply();
    // A file name was given and names an existing file; else the host is
    // told (`missing` names the file through %s).
    bool FileGiven(const QString &fileName, const QString &noName, const QString &missing);
    bool ReadDumpBlock(TConnection &connection, int block, quint8 *data);
    bool WaitForStatus(TLnk05pp &protocol, bool (*reached)(TPlcRunningStatus));
    bool SwitchToProg(TLnk05pp &protocol, bool &switched);
    bool PrepareFirmwareWrite(const QString &fileName);
    bool ConvertFirmware(const QString &fileName, QByteArray &image, TFirmwareImage &result);
    bool WriteFirmwareImage(const QString &version, const QString &dateDigits, QByteArray &image,
                            const TFirmwareImage &result);
    bool WriteSlave(const TSlaveEntry &slave, const QByteArray &bytes);

    IPlcToolsHost &FHost;
    const QString FSettingsFolder;
    TPlcToolsSettings FSettings;
    std::unique_ptr<TCommInterface> FApplied;
};
