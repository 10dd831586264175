#pragma once

#include "SimMemory.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class TPayloadWriter;

// Who the simulator says it is: its family's CPU code and a firmware text
// the download accepts.
struct TSimIdentity {
    QString SpiId = QStringLiteral("00");
    QString Firmware; // 19 characters: name, release, blank, yyyymmdd
};

// Where data memory holds what, as far as a cold start needs it: below
// TypedFrom lie the devices' and the system's areas (I/O, remote I/O,
// system), whose variables only the hardware types, and above it the
// variables the image types; Booleans are the BOOL groups among them.
struct TDataLayout {
    qint64 TypedFrom = 0;
    std::vector<std::pair<qint64, qint64>> Booleans; // [first, end) offsets
};

// The simulated controller: its memories, its mode and the booted image. It
// answers each request as a controller would; the scan (TSimScan) runs the
// image's programs while it is in RUN.
class TSimController {
public:
    enum TOutcome { oReply, oNoReply, oShutDown };
    using TOutput = std::function<void(const QString &)>;

    TSimController(TSimIdentity identity, QString sramPath, TOutput output);

    // The RUN/PROG key. In PROG a booted image waits in PROG, and a reset
    // enters security mode (where firmware is written) instead of booting.
    void SetKeyInProg(bool prog) { FKeyInProg = prog; }
    // The slot words the controller reports for its racks (rack 1 slot 1
    // first), in place of the racks of the booted image: the hardware
    // really plugged in, such as a CPU on the bus of a one-slot chassis.
    void SetPluggedRacks(const std::array<quint16, 32> &words) { FPluggedRacks = words; }
    // The folder where each module keeps the configuration it took
    // (`module<id>.bin`); none by default.
    void SetModulesFolder(const QString &folder) { FModulesFolder = folder; }
    // Modules of the image's racks that are not plugged: they take no
    // configuration.
    void SetAbsentModules(const QSet<quint8> &ids) { FAbsentModules = ids; }
    // The project's source: each boot serves it as the controller file of
    // the project source when the booted image lists no such file; false
    // when it cannot be read.
    bool LoadProjectSource(const QString &path);

    // Puts an image file where a download would (header at user flash 0).
    bool LoadImageFile(const QString &path);
    // The same for an image's bytes; false when they do not fit.
    bool LoadImage(const QByteArray &image);
    // Puts a controller file where a download leaves it: at that address
    // of user flash (the image's file table names it).
    bool LoadUserFlashFile(const QString &path, quint32 address);
    // Reads the memory file (a warm start), or starts cold: the next boot
    // gives every variable its type's default.
    void StartMemory();
    // Tells where the booted image's variables lie (without it, a cold
    // start fills data memory with 0xFF).
    void SetDataLayout(std::function<TDataLayout()> layout) { FLayout = std::move(layout); }
    // Starts the image in user flash: RUN when it is sound, else PROG.
    void Boot();
    // Answers one decoded, checked request; the reply payload (after net id
    // and command) goes into `reply`.
    TOutcome Handle(const quint8 *frame, int length, TPayloadWriter &reply);
    bool SaveSram();

    bool Running() const { return FRunning; }
    bool SecurityMode() const { return FSecurityMode; }
    // Whether forcing is on (the forced BOOL bytes keep their value).
    bool Forcing() const { return FForcing; }
    // The BOOL bytes the booted image uses (those a force may hold).
    const QSet<quint16> &UsedBooleans() const { return FUsedBooleans; }
    // Counts the boots: a new count means a new image to run.
    quint32 Boots() const { return FBoots; }
    // Counts the online changes run and cancelled: a new count means that
    // the program changed while it runs, its memory and block states kept.
    quint32 OnlineChanges() const { return FOnlineChanges; }
    // The image that runs: an online change's, else the booted one in user
    // flash; nullptr when that is not sound.
    const quint8 *Image(quint32 &length);
    // Bad code: the program stops in PROG with that line; the memory and
    // the protocol stay.
    void Stop(const QString &reason);
    TSimMemory &Memory() { return FMemory; }
    // Held by whoever works with the controller while the process serves:
    // the scan and each peer's requests (TCP peers are served on threads of
    // their own), so that they come one after the other.
    std::mutex &Lock() { return FLock; }

private:
    void KeepRefusedSram(const QString &why);
    quint8 Write(quint8 command, const quint8 *payload, int length);
    quint8 Online(quint8 command, const quint8 *payload, int length);
    quint8 RunOnline(const quint8 *payload, int length);
    quint8 Slave(const quint8 *payload, int length);
    // A module of the racks takes the configuration staged in the
    // communication buffer and keeps it.
    quint8 ConfigureModule(const quint8 *payload);
    // A module of that selection jumper sits in the booted racks or in
    // those of the image user flash holds now.
    bool HasModule(quint8 id);
    // Places the project's source after the booted image's files and lists
    // it in the file table the controller reports.
    void ServeProjectSource(quint32 imageLength);
    // The file table of the image (its length given) is the one the
    // controller reports, with the project's source served beside it.
    void TakeFileTable(const quint8 *image, quint32 length);
    void ReadInfo(TPayloadWriter &reply) const;
    void ApplyRecords(const quint8 *records, qint64 available, int count, bool padded);
    bool CheckImage(quint32 &length);
    bool VerifyImage(quint32 &length) const;
    static void ReadRack(const quint8 *image, quint32 length, std::array<quint16, 32> &slotWords,
                         std::vector<quint8> &moduleIds);
    // The project name and checksum ReadInfo tells: those of the image
    // file (header first) that runs.
    void TakeIdentity(const quint8 *imageFile);
    void ReadUsedBooleans(const quint8 *image, quint32 length);
    // An online change or its cancel changes the image that runs, and with
    // it the BOOL bytes a force may hold.
    void ReadRunningBooleans();
    void FillDefaults(qint64 first, qint64 end);
    void Reset();
    // The firmware the tools wrote, when its size and checksum words check
    // out, is the one the controller reports after a reset.
    void AdoptFirmware();

    TSimIdentity FIdentity;
    QString FSramPath;
    TOutput FOutput;
    TSimMemory FMemory;
    bool FRunning = false;
    bool FKeyInProg = false;
    bool FSecurityMode = false;
    bool FForcing = false;
    bool FCold = false; // the memory file gave nothing: the next boot starts cold
    QSet<quint16> FUsedBooleans;
    std::function<TDataLayout()> FLayout;
    quint32 FBoots = 0;
    QString FProjectName;
    quint32 FChecksum = 0;
    std::array<quint16, 32> FSlots{};
    std::vector<quint8> FModuleIds; // the selection jumper of each booted module
    std::optional<std::array<quint16, 32>> FPluggedRacks;
    QString FModulesFolder;
    QByteArray FProjectSource;
    QSet<quint8> FAbsentModules;
    qint64 FClockOffset = 0; // seconds the controller clock is ahead
    // The image an online change runs (header first); empty when the
    // booted one runs.
    std::vector<quint8> FOnlineImage;
    quint32 FOnlineChanges = 0;
    // The last image check and the flash it was made on.
    quint64 FCheckedFlash = ~quint64(0);
    bool FImageSound = false;
    quint32 FImageLength = 0;
    std::mutex FLock;
};
