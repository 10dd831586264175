/*
 * Turns a controller's operator panel settings into one binary and hands it to the build's
 * outputs. Build drives the pass: BuildHMIConfig writes a fixed header, the passwords and the key
 * tables, then BuildScreens writes a table of screens followed by each screen's records and text.
 * Offsets not yet known go out as 0xFFFF and are patched when the writer reaches their target, so
 * the order of the writes is the file layout. Problems in the settings are logged and counted
 * while writing goes on, and the count decides Build's result.
 */
#include "build/panel/HMIBuilder.h"

#include "build/driver/BinWriter.h"
#include "build/panel/HMIFieldRecords.h"
#include "build/result/BuildResult.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "hardware/panel/HMI.h"
#include "hardware/panel/HMIScreen.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReference.h"
#include "model/log/LogManager.h"
#include "model/services/RemoveAccents.h"
#include "model/services/StoredTexts.h"
#include "platform/Cp1252.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

#include <algorithm>

namespace {

constexpr uint32_t NoHmiValue = 0xFFFF;
constexpr int KeyKEntries = 10;
constexpr int KeyFEntries = 12;
// With F-key navigation the F table grows by two entries, which moves the screen section but
// nothing before it.
constexpr int KeyFEntriesNavigation = 14;
constexpr int OwnKeyFTargets = 7;
constexpr int NavigationDisplay = 3;
constexpr int MaxPasswordDigits = 8;
constexpr char BlankRun = 0x02;
constexpr int MaxBlankRun = 255;

// The header's words from offset 18 on: where the password offsets, the
// key tables and the screen section lie.
constexpr int PasswordsField = 18;
constexpr int KeyKField = 20;
constexpr int KeyFField = 22;
constexpr int ScreensField = 24;

int Metadata(const TDevice &device, const char *key, int byDefault)
{
    return device.Profile ? device.Profile->GetPropertyInteger(QLatin1String(key), byDefault) : byDefault;
}

bool IsTrue(const TDevice &device, const char *key)
{
    // Only the exact lower-case text counts as true; a device without a profile gives false.
    return device.Profile &&
           device.Profile->GetProperty(QLatin1String(key), QStringLiteral("false")) == QLatin1String("true");
}

// The screen number of a target; 0xFFFF for an empty one or one that
// names no screen.
uint32_t ScreenNumber(const THMI &panel, const QString &name)
{
    const THMIScreen *screen = panel.Find(name);
    return screen ? uint32_t(screen->ScreenId()) : NoHmiValue;
}

void PadToEven(TBinWriter &out)
{
    // The filler byte belongs to no record: offsets are taken after it, so readers that follow
    // them never meet it.
    if (out.Size() % 2 != 0)
        out.W8(0xFF);
}

bool IsHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

} // namespace

THMIBuilder::THMIBuilder(TBuildResult &result) : FResult(result)
{
}

THMIBuilder::~THMIBuilder() = default;

QString THMIBuilder::FileNameOf(const TController &controller)
{
    return controller.GetBaseCompiledFileName() + QStringLiteral("hmi.bin");
}

TDevice *THMIBuilder::PanelDevice(const TController &controller)
{
    if (!controller.Devices())
        return nullptr;
    if (TDevice *panel = controller.Devices()->GetFirst(DC_HMI))
        return panel;
    // Any value but "false" counts as split, and then a CPU with a built-in panel is not
    // considered.
    if (controller.GetFamilyProperty(QStringLiteral("hmi_split"), QStringLiteral("false")) != QLatin1String("false"))
        return nullptr;
    return controller.Devices()->GetFirst(DC_COMBO);
}

int THMIBuilder::DisplayType(int rows, int columns, bool fNavigation)
{
    if (rows == 2)
        return 0;
    if (columns == 40)
        return fNavigation ? NavigationDisplay : 2;
    return 1;
}

void THMIBuilder::LogError(const QString &message)
{
    // The count goes up even when there is no log manager, so Build still reports failure.
    ++FErrorCount;
    if (LogManager())
        LogManager()->Add(NameOf(FController), message, 0, nullptr, esError);
}

bool THMIBuilder::Build(TController *controller)
{
    FController = controller;
    // Set before the panel check, so FileName is filled in even when nothing gets written.
    FFileName = FileNameOf(*controller);
    const TDevice *device = PanelDevice(*controller);
    if (!device)
        return true;
    THMI &panel = *controller->HMI();
    TBinWriter out;
    try {
        BuildHMIConfig(panel, *device, out);
        BuildScreens(panel, out);
    } catch (...) {
        // What was written before the exception is still stored and sized, then the exception goes
        // on to the caller.
        Save(out.Data());
        throw;
    }
    // An oversized file is still saved; the logged error is what makes Build return false.
    if (out.Size() > MaxFileSize)
        LogError(Format(_("The operator panel binary takes %d bytes; its 16-bit offsets reach 65535 bytes at most."),
                        {out.Size()}));
    Save(out.Data());
    return FErrorCount == 0;
}

void THMIBuilder::Save(const QByteArray &bytes)
{
    FResult.Outputs().Put(FFileName, bytes);
    FSize = int(bytes.size());
}

void THMIBuilder::BuildHMIConfig(THMI &panel, const TDevice &device, TBinWriter &out)
{
    // A negative size in the profile becomes 0. These four values must be set before anything is
    // written, since the field encoder, the key tables and the screens all depend on them.
    FRows = std::max(0, Metadata(device, "rows", 4));
    FColumns = std::max(0, Metadata(device, "columns", 20));
    FNavigation = IsTrue(device, "f_navigation");
    FDisplayType = DisplayType(FRows, FColumns, FNavigation);
    // The encoder reports through LogError, so a bad field also counts against this build.
    FFields = std::make_unique<THMIFieldRecords>(*FController->GlobalDB(), FColumns,
                                                 [this](const QString &message) { LogError(message); });
    out.W8(uint32_t(FDisplayType));
    out.W8(uint32_t(panel.NavigationDirection()));
    out.W16(uint32_t(panel.Language()));
    if (panel.EnableRecipes())
        FResult.Recipes().EnabledByHmi = true;
    BuildAlarms(panel, out);
    out.W16(ScreenNumber(panel, panel.KeyEscTarget()));
    // Reserves the words at 18, 20, 22 and 24. The two key table offsets are always patched; the
    // password and screen words keep 0xFFFF when the panel has none. The header thereby ends at
    // 26, where PasswordOffsets expects it.
    for (int field = PasswordsField; field <= ScreensField; field += 2)
        out.W16(NoHmiValue);
    BuildPasswords(panel, out);
    BuildKeyTables(panel, device, out);
    // The screen section starts at the current end, so BuildScreens has to be the next writer to
    // append.
    if (panel.HMIScreens().Count() > 0)
        out.PutW16(ScreensField, uint32_t(out.Size()));
}

void THMIBuilder::BuildAlarms(const THMI &panel, TBinWriter &out)
{
    const TIECReference *variable = FController->GlobalDB()->FindVariable(panel.FirstAlarmVariable());
    out.W16(variable ? variable->IOAddress() & 0xFFFF : NoHmiValue);
    const THMIScreen *first = panel.Find(panel.FirstAlarmScreen());
    if (!first && panel.AlarmQty() > 0)
        LogError(Format(_("First HMI alarm screen %s not found"), {panel.FirstAlarmScreen()}));
    out.W16(first ? uint32_t(first->ScreenId()) : NoHmiValue);
    out.W16(uint32_t(panel.AlarmQty()));
    // Alarm screens are consecutive, starting at the first one. With 10 screens, first number 7
    // and 4 alarms, only 10 - 7 = 3 remain and the error is logged.
    if (first && panel.AlarmQty() > 0 && panel.HMIScreens().Count() - first->ScreenId() < panel.AlarmQty())
        LogError(_("There is not enough alarm screens"));
    // Units of 100 ms.
    for (int time : {panel.TimeAlarmON(), panel.TimeAlarmOFF(), panel.AlarmTimeout()})
        out.W16(uint32_t(time / 100));
}

void THMIBuilder::ValidatePassword(const QString &password, int index)
{
    if (password.size() > MaxPasswordDigits)
        LogError(Format(_("HMI Password #%d must be 8 digits maximum"), {index}));
    // Lower-case a to f are rejected too, and each bad character logs its own error. The index in
    // the messages counts from 0.
    for (const QChar c : password)
        if (!IsHexDigit(c))
            LogError(Format(_("HMI Password #%d must have only 0..9 and A..F digits."), {index}));
}

void THMIBuilder::BuildPasswords(const THMI &panel, TBinWriter &out)
{
    bool any = false;
    for (int i = 0; i < THMI::PasswordCount; ++i) {
        const bool set = !panel.GetPassword(i).isEmpty();
        any = any || set;
        // Each offset is computed ahead of the record it points to: password 2 lies at 42 + 16 * 2
        // = 74.
        out.W16(set ? uint32_t(Passwords + PasswordSize * i) : NoHmiValue);
    }
    for (int i = 0; i < THMI::PasswordCount; ++i)
        ValidatePassword(panel.GetPassword(i), i);
    // Empty passwords still take a full record of zero bytes. That keeps the records at a fixed
    // stride and the K table at 170 whatever is set.
    for (int i = 0; i < THMI::PasswordCount; ++i) {
        QByteArray record = ToCp1252(panel.GetPassword(i)).left(PasswordSize);
        record.append(PasswordSize - record.size(), '\0');
        out.Bytes(record);
    }
    if (any)
        out.PutW16(PasswordsField, PasswordOffsets);
}

void THMIBuilder::BuildKeyTables(const THMI &panel, const TDevice &device, TBinWriter &out)
{
    out.PutW16(KeyKField, uint32_t(out.Size()));
    // The leading word comes from the device profile, but ten entries follow whatever it says, so
    // the F table stays at 192.
    out.W16(uint32_t(Metadata(device, "K", KeyKEntries)));
    for (int key = 1; key <= KeyKEntries; ++key)
        out.W16(ScreenNumber(panel, panel.GetKeyKTarget(key)));
    out.PutW16(KeyFField, uint32_t(out.Size()));
    out.W16(uint32_t(Metadata(device, "f", KeyFEntries)));
    const int entries = FDisplayType == NavigationDisplay ? KeyFEntriesNavigation : KeyFEntries;
    for (int key = 1; key <= entries; ++key) {
        const QString target = panel.GetKeyFTarget(key);
        // A target reading "Navigation" is stored as none, even if a screen has that name.
        out.W16(NormalizeParityText(target) == QLatin1String("Navigation") ? NoHmiValue : ScreenNumber(panel, target));
    }
}

void THMIBuilder::BuildScreens(THMI &panel, TBinWriter &out)
{
    const THMIScreens &screens = panel.HMIScreens();
    out.W16(uint32_t(screens.Count()));
    const int table = out.Size();
    // Reserves three words per screen, because the control word and both offsets are known only
    // after the screen has been written. Entry 2 starts 12 bytes into the table.
    for (int i = 0; i < 3 * screens.Count(); ++i)
        out.W16(NoHmiValue);
    for (int i = 0; i < screens.Count(); ++i) {
        int textOffset = 0;
        int parameterOffset = 0;
        uint32_t controlWord = 0;
        BuildScreen(panel, *screens.GetItem(i), textOffset, parameterOffset, controlWord, out);
        out.PutW16(table + 6 * i, controlWord);
        out.PutW16(table + 6 * i + 2, uint32_t(parameterOffset));
        out.PutW16(table + 6 * i + 4, uint32_t(textOffset));
    }
}

QList<uint32_t> THMIBuilder::ScreenKeyTargets(const THMI &panel, const THMIScreen &screen) const
{
    QList<uint32_t> targets;
    // The list length is fixed by the navigation mode, seven or two, and missing targets stay in
    // it as 0xFFFF so that each key keeps its position.
    if (FNavigation)
        for (int key = 1; key <= OwnKeyFTargets; ++key)
            targets << ScreenNumber(panel, screen.GetKeyFTarget(key));
    else
        targets << ScreenNumber(panel, screen.DestinationScreenS1())
                << ScreenNumber(panel, screen.DestinationScreenS2());
    return targets;
}

void THMIBuilder::BuildScreen(THMI &panel, THMIScreen &screen, int &textOffset, int &parameterOffset,
                              uint32_t &controlWord, TBinWriter &out)
{
    FBuildingScreen = &screen;
    const QList<uint32_t> targets = ScreenKeyTargets(panel, screen);
    const bool hasTargets = std::any_of(targets.begin(), targets.end(), [](uint32_t t) { return t != NoHmiValue; });
    // A screen with neither fields nor key targets has no parameter block and keeps 0xFFFF here;
    // its text offset is set all the same.
    parameterOffset = int(NoHmiValue);
    if (screen.WidgetCount() > 0 || hasTargets) {
        PadToEven(out);
        parameterOffset = out.Size();
    }
    const int security = screen.SecurityAccess();
    // Bits 0-1 hold the navigation style, bit 2 says that key targets precede the field records,
    // bit 3 that access is restricted, bits 4-7 the access level and bits 8-15 the field count.
    // Style 1 with targets, level 2 and three fields gives 0x32D.
    controlWord = (uint32_t(screen.NavigationStyle()) & 3) | (hasTargets ? 4 : 0) | (security > 0 ? 8 : 0) |
                  (uint32_t(security) & 0xF) << 4 | (uint32_t(screen.WidgetCount()) & 0xFF) << 8;
    if (screen.ScreenId() == panel.HMIScreens().Count() - 1 && screen.NavigationStyle() == nsIntermediate)
        LogError(Format(_("Screen %s is the last screen and its navigation style is set to Intermediate."),
                        {screen.Name()}));
    // Either the full list is written or nothing; bit 2 of the control word tells the two cases
    // apart.
    if (hasTargets)
        for (uint32_t target : targets)
            out.W16(target);
    for (int i = 0; i < screen.WidgetCount(); ++i)
        BuildWidget(*screen.GetWidget(i), out);
    // A field record may end on an odd byte, so the text is aligned again before its offset is
    // taken.
    PadToEven(out);
    textOffset = out.Size();
    BuildScreenText(screen, out);
}

void THMIBuilder::BuildWidget(THMIWidget &field, TBinWriter &out)
{
    FFields->BuildWidget(field, FBuildingScreen ? FBuildingScreen->Name() : QString(), out);
}

void THMIBuilder::BuildScreenText(const THMIScreen &screen, TBinWriter &out)
{
    out.Bytes(EncodeScreenText(screen.Texts(), FRows, FColumns));
}

QByteArray THMIBuilder::EncodeScreenText(const QStringList &lines, int rows, int columns)
{
    // The panel reads rows x columns cells and no more: lines past the last
    // row are left out.
    QString cells;
    // Every row is padded or cut to exactly the column count, so a cell's place in the string is
    // its place on the display and blank runs may cross row ends.
    for (int row = 0; row < rows; ++row)
        cells += (row < lines.size() ? lines[row] : QString()).leftJustified(columns, QLatin1Char(' '), true);
    const QByteArray characters = ToCp1252(RemoveAccents(cells));
    QByteArray encoded;
    for (qsizetype i = 0; i < characters.size();) {
        if (characters[i] != ' ') {
            encoded += characters[i++];
            continue;
        }
        qsizetype run = 0;
        while (i + run < characters.size() && characters[i + run] == ' ')
            ++run;
        i += run;
        // Long runs are split: 300 blanks become 0x02 255 0x02 45. A single blank left over, as
        // from 256, is written plainly below because the pair would take more room.
        for (; run > 1; run -= std::min<qsizetype>(run, MaxBlankRun)) {
            encoded += BlankRun;
            encoded += char(std::min<qsizetype>(run, MaxBlankRun));
        }
        if (run == 1)
            encoded += ' ';
    }
    return encoded;
}
