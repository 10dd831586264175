/*
 * Carries the connection handling shared by the controller tools, and the short operations that
 * test the link, read the controller's information and read or set its clock. Apply turns the
 * settings into FApplied, Connect opens a link from it, and the returned connection is unloaded
 * when the operation's local pointer goes out of scope. Failures are told to the host at the point
 * where they occur, so a caller that gets nullptr or false just returns.
 */
#include "comm/tools/PlcTools.h"

#include "comm/firmware/FirmwareName.h"
#include "comm/interface/CommInterface.h"
#include "comm/link/CommLink.h"
#include "comm/tools/PlcToolsConnection.h"
#include "comm/tools/PlcToolsHost.h"
#include "platform/Translate.h"

QString TPlcInformation::StatusText() const
{
    switch (Status) {
    case prsRun:
        return QStringLiteral("RUN");
    case prsProg:
        return QStringLiteral("PROG");
    case prsSecurityMode:
        return QStringLiteral("SECURITY MODE");
    }
    return QString();
}

QString TPlcInformation::ChecksumText() const
{
    // Pads to at least four digits and cuts nothing off: 0x1AF gives 01AF, while 0x12345 keeps all
    // five digits.
    return QString::number(ProjectChecksum, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

QString TPlcInformation::SiliconText() const
{
    return TFirmwareName::SiliconText(SiliconVersion);
}

QString TPlcInformation::FileKindText(quint32 status)
{
    switch (status) {
    case 0:
        return _("Project Source");
    case 1:
        return _("OPC Descriptor");
    default:
        return _("Unknown");
    }
}

TPlcTools::TPlcTools(IPlcToolsHost &host, QString settingsFolder)
    : FHost(host), FSettingsFolder(std::move(settingsFolder))
{
}

// Defined here because destroying FApplied needs the complete TCommInterface, which the header
// only declares.
TPlcTools::~TPlcTools() = default;

bool TPlcTools::Apply()
{
    QString error;
    std::unique_ptr<TCommInterface> applied = FSettings.Apply(error);
    if (!applied) {
        FHost.ShowMessage(error);
        return false;
    }
    // Replaced only on success: after refused settings, FApplied still holds what an earlier Apply
    // made.
    FApplied = std::move(applied);
    return true;
}

// With apply false the link uses the FApplied of an earlier step, so the later stages of a
// firmware write keep the settings the first stage used, even if SetSettings was called in
// between.
std::unique_ptr<TPlcTools::TConnection> TPlcTools::Connect(bool apply, const QString &loadFailure)
{
    if (apply && !Apply())
        return nullptr;
    // Reached with nothing applied when apply is false and no Apply has succeeded yet.
    if (!FApplied) {
        FHost.ShowMessage(_("Connection to controller is not available"));
        return nullptr;
    }
    auto connection = std::make_unique<TConnection>(*FApplied, FSettingsFolder + QStringLiteral("/logcomm.txt"));
    if (!connection->Loaded()) {
        FHost.ShowMessage(loadFailure.isEmpty() ? _("Failed connecting to especified comm. port") : loadFailure);
        return nullptr;
    }
    return connection;
}

std::unique_ptr<TPlcTools::TConnection> TPlcTools::ConnectReadingInfo()
{
    std::unique_ptr<TConnection> connection = Connect();
    if (connection && !connection->Protocol().ReadInfo()) {
        FHost.ShowMessage(_("Can't read information from PLC"));
        return nullptr;
    }
    return connection;
}

bool TPlcTools::Test()
{
    const std::unique_ptr<TConnection> connection = Connect();
    if (!connection)
        return false;
    const bool connected = connection->Protocol().GetFlashConfig();
    FHost.ShowMessage(connected ? _("PLC is connected OK!") : _("PLC is not connected"));
    return connected;
}

bool TPlcTools::ReadInformation(TPlcInformation &information)
{
    // Cleared before connecting, so a failed read leaves no values of a previous controller in the
    // caller's structure.
    information = TPlcInformation();
    const std::unique_ptr<TConnection> connection = Connect();
    if (!connection)
        return false;
    TLnk05pp &protocol = connection->Protocol();
    if (!protocol.ReadInfo()) {
        FHost.ShowMessage(_("Failed to read PLC information"));
        return false;
    }
    information.Status = protocol.RunningStatus();
    information.SpiVersion = protocol.SpiVersion;
    information.FirmwareVersion = protocol.FirmwareVersion;
    information.ProjectName = protocol.ProjectName;
    information.ProjectChecksum = protocol.ProjectChecksum;
    information.SiliconVersion = protocol.SiliconVersion;
    bool whole = false;
    information.Files = protocol.ReadFileSystem(&whole);
    // Part of the table would read as the whole of it.
    if (!whole) {
        information = TPlcInformation();
        FHost.ShowMessage(_("Failed to read PLC information"));
        return false;
    }
    return true;
}

bool TPlcTools::Synchronize(const QDateTime &now)
{
    const std::unique_ptr<TConnection> connection = Connect();
    if (!connection)
        return false;
    const bool set = connection->Protocol().SetDateTime(now);
    FHost.ShowMessage(set ? _("Date/Time set OK.") : _("Failed to set PLC date/time"));
    return set;
}

bool TPlcTools::ReadDateTime(QDateTime &time)
{
    const std::unique_ptr<TConnection> connection = Connect();
    if (!connection)
        return false;
    if (connection->Protocol().GetDateTime(time))
        return true;
    FHost.ShowMessage(_("Failed to get PLC date/time"));
    return false;
}

// Asks up to three times and pauses a second after each miss, the last included, so giving up
// takes at least three seconds. ReadInfo has to succeed in the same attempt; otherwise an old
// running status could pass for the new one.
bool TPlcTools::WaitForStatus(TLnk05pp &protocol, bool (*reached)(TPlcRunningStatus))
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (protocol.ReadInfo() && reached(protocol.RunningStatus()))
            return true;
        FHost.Pause(1000);
    }
    return false;
}
