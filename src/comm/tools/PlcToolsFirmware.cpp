/*
 * Identifies the connected controller's firmware and replaces the firmware of its CPU or of a
 * communication module. A CPU write runs in three stages, each started only if the one before
 * succeeded: PrepareFirmwareWrite checks the file name against the controller and brings it into
 * security mode, ConvertFirmware builds the binary image, and WriteFirmwareImage sends it over a
 * new connection. For a module, FindSlaves lists the candidates and leaves the applied settings in
 * FApplied, which WriteSlaveFirmware then uses through WriteSlave.
 */
#include "build/driver/Builder.h"
#include "comm/firmware/IntelHex2Bin.h"
#include "comm/protocol/Lnk05pp.h"
#include "comm/tools/PlcTools.h"
#include "comm/tools/PlcToolsConnection.h"
#include "comm/tools/PlcToolsHost.h"
#include "comm/tools/PlcToolsProgress.h"
#include "hardware/catalog/DeviceProfile.h"
#include "model/checksum/Crc32.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <array>

namespace {

// The firmware image ends before the two words of program flash that hold
// its size and checksum.
constexpr qint64 FirmwareLimit = 0xFFFF8;
constexpr int CommunicationModule = 6;

bool SecurityMode(TPlcRunningStatus status)
{
    return status == prsSecurityMode;
}

// What a firmware file's name says of it; names that do not follow the
// convention keep the defaults.
struct TFileIdentity {
    QString CpuFamily = QStringLiteral("00");
    QString DateDigits = QStringLiteral("20060811");
};

TFileIdentity FileIdentity(const QString &fileName)
{
    TFileIdentity identity;
    const QString name = QFileInfo(fileName).fileName();
    // The length test makes both cuts below full ones: the date takes eight characters from index
    // 9, which needs at least 17 characters. In a name of 22 characters it starts one later and
    // covers indexes 10 to 17.
    if (name.size() > 16 && name.startsWith(QLatin1String("BF"))) {
        identity.CpuFamily = name.mid(2, 2);
        identity.DateDigits = name.mid(name.size() == 22 ? 10 : 9, 8);
    }
    return identity;
}

QString SlotName(int slot)
{
    // Slots 1 to 16 are A1 to A16 and the next ones start again at B1, so slot 17 is B1 and slot
    // 32 is B16.
    return slot <= 16 ? QStringLiteral("A") + QString::number(slot) : QStringLiteral("B") + QString::number(slot - 16);
}

// A firmware file of one serial module must not go into the other.
QString SlaveFirmwareMismatch(const TDeviceProfile *profile, const QString &fileName)
{
    // An empty result means no objection. A module without a known profile gets one too, since
    // there is no model to compare with the file name.
    if (!profile)
        return QString();
    const QString name = QFileInfo(fileName).fileName();
    if (profile->Model == QLatin1String("8250.15") && name.contains(QLatin1String("825015CR")))
        return _("Firmware selected is for 8250.15C module (CAN), and it can't be written to the selected slave.");
    if (profile->Model == QLatin1String("8250.15C") && name.contains(QLatin1String("825015R")))
        return _("Firmware selected is for 8250.15 module (LNK05/Modbus), and it can't be written to the selected "
                 "slave.");
    return QString();
}

} // namespace

bool TPlcTools::ReadPlcInfo(TPlcFirmwareIdentity &identity)
{
    identity = TPlcFirmwareIdentity();
    const std::unique_ptr<TConnection> connection = ConnectReadingInfo();
    if (!connection)
        return false;
    TLnk05pp &protocol = connection->Protocol();
    identity.SiliconVersion = protocol.SiliconVersion;
    identity.DateDigits = protocol.FirmwareDate;
    identity.CpuFamily = protocol.CpuFamily;
    const QString &version = protocol.FirmwareVersion;
    // FormattedDate stays empty for a version text of seven characters or fewer. Date digits that
    // form no calendar date are shown as they came.
    if (version.size() > 7) {
        const QDate date = QDate::fromString(identity.DateDigits, QStringLiteral("yyyyMMdd"));
        identity.FormattedDate = date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : identity.DateDigits;
    }
    // A text of 17 characters gives the four characters at indexes 5 to 8; other lengths give up
    // to five, from index 5 on. A text of five characters or fewer gives an empty version.
    identity.Version = version.mid(5, version.size() == 17 ? 4 : 5);
    return true;
}

bool TPlcTools::PrepareFirmwareWrite(const QString &fileName)
{
    const std::unique_ptr<TConnection> connection = ConnectReadingInfo();
    if (!connection)
        return false;
    TLnk05pp &protocol = connection->Protocol();
    const TFileIdentity file = FileIdentity(fileName);
    // A file name outside the convention counts as family 00, so it is refused unless the
    // controller reports that same family.
    if (file.CpuFamily != protocol.CpuFamily) {
        FHost.ShowMessage(_("Informed file is a firmware for a different CPU than that connected. It's not possible "
                            "to continue."));
        return false;
    }
    // Both dates are year, month and day digits, so comparing them as text orders them by time. An
    // equal date needs no confirmation.
    if (file.DateDigits < protocol.FirmwareDate &&
        !FHost.Confirm(_("The CPU has a newer firmware version. Confirm to continue?")))
        return false;
    switch (protocol.RunningStatus()) {
    case prsRun:
        FHost.ShowMessage(_("Manually set RUN/PROG key to PROG position"));
        return false;
    case prsProg:
        FHost.ShowStatus(_("Reseting PLC to enter Security Mode..."));
        protocol.ForceReset();
        // The reset gets three seconds before the first question. With the pauses in
        // WaitForStatus, at least six seconds pass before the operation gives up.
        FHost.Pause(3000);
        if (!WaitForStatus(protocol, SecurityMode)) {
            FHost.ShowMessage(_("Can't set Security Mode. Please turn PLC energy OFF and ON, and try again."));
            return false;
        }
        return true;
    case prsSecurityMode:
        return true;
    }
    // Reached only by a status outside the three cases, which counts as not ready.
    return false;
}

bool TPlcTools::ConvertFirmware(const QString &fileName, QByteArray &image, TFirmwareImage &result)
{
    if (!QFileInfo::exists(fileName)) {
        FHost.ShowMessage(_("File was not found"));
        return false;
    }
    FHost.ShowStatus(_("Converting firmware to binary format..."));
    TPlcToolsProgress progress(FHost);
    TIntelHex2Bin converter(fileName, &progress);
    converter.Execute();
    image = converter.Image();
    // The limit is 1048568 bytes, eight short of 1 MiB; an image of exactly that size still
    // passes. The test looks at the converted bytes, as the size of the hex text says nothing
    // about the space needed.
    if (image.size() > FirmwareLimit) {
        FHost.ShowMessage(_("The firmware does not fit the PLC program flash."));
        return false;
    }
    result.Size = image.size();
    // Size and checksum are taken from the same bytes that WriteFirmwareImage sends, so the image
    // must not change between the two calls.
    result.Crc = BufferCRC32(image.constData(), image.size());
    FHost.ShowStatus(_("Firmware converted and ready to write to PLC"));
    return true;
}

bool TPlcTools::WriteFirmwareImage(const QString &version, const QString &dateDigits, QByteArray &image,
                                   const TFirmwareImage &result)
{
    // PrepareFirmwareWrite has already applied the settings, and its own connection is gone by
    // now.
    const std::unique_ptr<TConnection> connection = Connect(false);
    if (!connection)
        return false;
    TLnk05pp &protocol = connection->Protocol();
    FHost.ShowStatus(_("Writing firmware to PLC..."));
    protocol.ForcePrg();
    FHost.Pause(500);
    // The buffer reads straight from the caller's array, which therefore has to stay alive and
    // unchanged until WriteFirmware returns.
    QBuffer stream(&image);
    stream.open(QIODevice::ReadOnly);
    TPlcToolsProgress progress(FHost);
    if (!protocol.WriteFirmware(version, dateDigits, stream, quint32(result.Size), result.Crc, &progress)) {
        FHost.ShowMessage(_("Failed to record firmware"));
        FHost.ShowStatus(_("Failed to record firmware"));
        return false;
    }
    FHost.Pause(1000);
    // Sent only after a successful write; a failed one returns above without resetting the
    // controller.
    protocol.ForceReset();
    FHost.ShowMessage(_("Firmware recorded OK"));
    FHost.ShowStatus(_("Firmware recorded."));
    return true;
}

bool TPlcTools::WriteCpuFirmware(const QString &fileName, const QString &version, const QString &dateDigits,
                                 TFirmwareImage &image)
{
    // Zeroed first, so a stage that fails before the conversion leaves size and checksum at 0. If
    // only the writing fails, they keep the values of the converted image.
    image = TFirmwareImage();
    if (version.isEmpty() || dateDigits.isEmpty()) {
        FHost.ShowMessage(_("Invalid file version/date."));
        return false;
    }
    QByteArray bytes;
    // The order matters: the controller is checked and in security mode before time is spent on
    // converting, and no connection is open while the conversion runs.
    return PrepareFirmwareWrite(fileName) && ConvertFirmware(fileName, bytes, image) &&
           WriteFirmwareImage(version, dateDigits, bytes, image);
}

bool TPlcTools::FindSlaves(const TDevicesProfiles *profiles, std::vector<TSlaveEntry> &slaves, bool &closeWindow)
{
    slaves.clear();
    closeWindow = false;
    if (!Apply()) {
        FHost.ShowMessage(_("Invalid communication parameters."));
        return false;
    }
    try {
        // Apply has just run, so the connection is made without applying again, and a port that
        // does not open gets this operation's own message.
        const std::unique_ptr<TConnection> connection = Connect(false, _("Connection to controller is not available"));
        if (!connection)
            return false;
        TLnk05pp &protocol = connection->Protocol();
        if (!protocol.ReadInfo()) {
            FHost.ShowMessage(_("Controller is not connected"));
            // Set for this failure alone; with the other failures the window can stay open for
            // another try.
            closeWindow = true;
            return false;
        }
        std::array<quint16, 32> words{};
        if (!protocol.GetHardware(words)) {
            FHost.ShowMessage(_("The connected controller does't support hardware recognizing."));
            return false;
        }
        // Word 0 belongs to slot 1, hence the index slot - 1. Without profiles the loop does not
        // run and the search ends with no slave found.
        for (int slot = 1; slot <= int(words.size()) && profiles; ++slot) {
            // The hardware word has the type in its low byte and the variant in its high byte, the
            // reverse of the entry's type word. For slot 17 a word of 0x0203 means type 3 and
            // variant 2, and the entry's Data becomes 0x110302, from which Slot gives 17 and
            // TypeWord 0x0302.
            const quint8 type = quint8(words[size_t(slot - 1)] & 0xFF);
            const quint8 variant = quint8(words[size_t(slot - 1)] >> 8);
            const TDeviceProfile *profile = profiles->FindProfile(type, variant);
            if (profile && profile->DeviceClass == CommunicationModule)
                slaves.push_back({_("Slot ") + SlotName(slot) + QStringLiteral(" / ") + profile->Model +
                                      QLatin1Char('/') + profile->Name,
                                  quint32(slot) * 65536 + quint32(type) * 256 + variant});
        }
    } catch (const std::exception &error) {
        FHost.ShowMessage(_("The following error was captured when trying to retrieve PLC info: ") +
                          QStringLiteral("\r\n") + QString::fromUtf8(error.what()));
        return false;
    }
    if (slaves.empty())
        FHost.ShowMessage(_("No slave found."));
    return !slaves.empty();
}

bool TPlcTools::WriteSlaveFirmware(const TSlaveEntry *slave, const QString &fileName, const TDevicesProfiles *profiles)
{
    if (!slave) {
        FHost.ShowMessage(_("Select one slave to send firmware."));
        return false;
    }
    if (!QFileInfo::exists(fileName)) {
        FHost.ShowMessage(_("Firmware file not found."));
        return false;
    }
    // TypeWord has the type in the high byte, so the bytes are taken apart the other way round
    // than from the hardware word in FindSlaves.
    const TDeviceProfile *profile =
        profiles ? profiles->FindProfile(quint8(slave->TypeWord() >> 8), quint8(slave->TypeWord() & 0xFF)) : nullptr;
    const QString mismatch = SlaveFirmwareMismatch(profile, fileName);
    if (!mismatch.isEmpty()) {
        FHost.ShowMessage(mismatch);
        return false;
    }
    QFile file(fileName);
    // The file exists but cannot be opened, for instance for lack of rights. This case raises,
    // while the checks above report through the host and return false.
    if (!file.open(QIODevice::ReadOnly))
        throw K7Exception(_("Firmware file not found."));
    return WriteSlave(*slave, file.readAll());
}

bool TPlcTools::WriteSlave(const TSlaveEntry &slave, const QByteArray &bytes)
{
    // The module is addressed by a value derived from its slot. A slot that has none is refused
    // before the link is opened.
    const std::optional<quint16> cs = TBuilder::Get8250CS(slave.Slot());
    if (!cs) {
        FHost.ShowMessage(_("Select one slave to send firmware."));
        return false;
    }
    // QBuffer needs an array it may modify, so it gets its own instead of the const parameter. The
    // bytes are shared until one side changes them, so this costs little.
    QByteArray data = bytes;
    QBuffer stream(&data);
    stream.open(QIODevice::ReadOnly);
    const quint32 crc = BufferCRC32(data.constData(), data.size());
    const std::unique_ptr<TConnection> connection = Connect(false);
    if (!connection)
        return false;
    TLnk05pp &protocol = connection->Protocol();
    FHost.ShowStatus(_("Writing firmware to slave..."));
    protocol.ForcePrg();
    FHost.Pause(500);
    TPlcToolsProgress progress(FHost);
    if (!protocol.WriteSlaveFirmware(stream, crc, *cs, slave.TypeWord(), &progress)) {
        FHost.ShowMessage(_("Failed to record firmware"));
        FHost.ShowStatus(_("Failed to record firmware"));
        return false;
    }
    FHost.Pause(1000);
    FHost.ShowMessage(_("Firmware recorded OK"));
    FHost.ShowStatus(_("Firmware recorded."));
    return true;
}
