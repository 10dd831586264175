/*
 * Carries the preferences from the settings into the dialog's editable copy and back. FromSettings
 * fills the copy, and Save asks its question, stores the values through Store and writes the file.
 * Numbers travel as text and are checked only on the way back, where unusable ones are replaced.
 * ColorElements, ColorFields and Colors share one order, so index i must mean the same colour in
 * all three.
 */
#include "shell/desktop/Preferences.h"

#include "model/services/MessageDlg.h"
#include "model/settings/Settings.h"
#include "model/startup/Globals.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

namespace {

using TEnvironmentColors = decltype(TSettings::environmentColors);

// The settings' field of each colour element, in the table's order.
constexpr std::array<TColor TEnvironmentColors::*, TPreferences::ColorCount> ColorFields = {
    &TEnvironmentColors::LadderRung,      &TEnvironmentColors::LadderVariable,
    &TEnvironmentColors::LadderConstant,  &TEnvironmentColors::LadderBackground,
    &TEnvironmentColors::LadderGrid,      &TEnvironmentColors::LadderSelection,
    &TEnvironmentColors::LadderFocus,     &TEnvironmentColors::LabelText,
    &TEnvironmentColors::LabelBackground, &TEnvironmentColors::SupervisionVariables,
    &TEnvironmentColors::CommentText,     &TEnvironmentColors::CommentBackground,
    &TEnvironmentColors::CompilerErrors,  &TEnvironmentColors::CompilerWarnings};

// Gives a text only for a value that is one of the combo box's items. With the range 10 to 30 in
// steps of 10, 20 gives "20", while 15 and 40 give an empty text. An empty text left alone is not
// a number when saved, so an autosave interval of 15 becomes 30.
QString ComboText(int value, int first, int last, int step)
{
    return value >= first && value <= last && (value - first) % step == 0 ? QString::number(value) : QString();
}

} // namespace

// The table must keep the order of ColorFields and hold ColorCount entries, since SetDefaultColors
// reads it by the same index.
const std::vector<TColorElement> &TPreferences::ColorElements()
{
    static const std::vector<TColorElement> elements = {
        {N_("Ladder Rung"), 0x00000000},      {N_("Ladder Variable"), 0x00000000},
        {N_("Ladder Constant"), 0x00FF9900},  {N_("Ladder Background"), 0x00FFFFFF},
        {N_("Ladder Grid"), 0x00C0C0C0},      {N_("Ladder Selection"), 0x00FF0000},
        {N_("Ladder Focus"), 0x00808000},     {N_("Label Text"), 0x00C0C0C0},
        {N_("Label Background"), 0x00C0DCC0}, {N_("Supervision Variable"), 0x00008000},
        {N_("Comment Text"), 0x00404040},     {N_("Comment Background"), 0x00FFFFFF},
        {N_("Compiler Error"), 0x000000FF},   {N_("Compiler Warning"), 0x00FF0000},
    };
    return elements;
}

TPreferences TPreferences::FromSettings(const TSettings &settings)
{
    TPreferences p;
    p.ProjectDefaultFolder = settings.environmentOptions.projectDefaultFolder;
    // The delay and the port are shown as stored, even when out of range; SleepDelayOf and
    // TcpPortOf correct them at the next save.
    p.SleepDelay = QString::number(settings.supervision.sleepDelay);
    p.TcpPort = QString::number(settings.simulator.tcpPort);
    p.AdditionalOptions = settings.environmentOptions.additionalOptions;
    p.AutoSearchStyle = settings.ladderEditor.autoSearchStyle;
    p.LadderEnabling = settings.ladderEditor.ladderEnabling;
    p.UnusedVariables = settings.compilerWarnings.unusedVariables;
    p.ModbusRange = settings.compilerWarnings.modbusRange;
    p.EnableBackupProc = settings.backup.enableBackupProc;
    p.BackupFilesQty = ComboText(settings.backup.backupFilesQty, 1, 10, 1);
    p.EnableAutoSave = settings.backup.enableAutoSave;
    p.AutoSaveInterval = ComboText(settings.backup.autoSaveInterval, 10, 30, 10);
    p.EnableIntegrityCheck = settings.backup.enableIntegrityCheck;
    // Each entry of ColorFields is a pointer to a member, applied here to the settings' colours;
    // Store uses the same table in the other direction.
    for (int i = 0; i < ColorCount; ++i)
        p.Colors[size_t(i)] = settings.environmentColors.*ColorFields[size_t(i)];
    return p;
}

// Only the working table changes; the settings keep their colours until Store runs.
void TPreferences::SetDefaultColors()
{
    for (int i = 0; i < ColorCount; ++i)
        Colors[size_t(i)] = ColorElements()[size_t(i)].Default;
}

// Only a text that does not parse gives the fall-back. A number of any size passes, so the limits
// are left to the callers.
int TPreferences::NumberOr(const QString &text, int fallback)
{
    int value = 0;
    return TIniFile::ParseInteger(text.trimmed(), value) ? value : fallback;
}

int TPreferences::SleepDelayOf(const QString &text)
{
    // Both "abc" and "-3" give 5, while "0" is kept as a valid delay.
    const int delay = NumberOr(text, 5);
    return delay < 0 ? 5 : delay;
}

int TPreferences::TcpPortOf(const QString &text)
{
    const int port = NumberOr(text, 9002);
    // "0" and "70000" both give 9002; the limits 1 and 65535 themselves are accepted.
    return port < 1 || port > 65535 ? 9002 : port;
}

bool TPreferences::Save(TSettings &settings, TIniFile &ini) const
{
    // The question comes up only when the backup goes from on to off, not at each save with it
    // off. It has to come before Store, which overwrites the flag tested here, and a refusal must
    // leave the settings untouched.
    if (!EnableBackupProc && settings.backup.enableBackupProc) {
        const TModalResult answer = TranslatedMessageDlg(
            _("Disabling backup procedure may not be a good decision,\r\nsince it can result in a loss of changes "
              "if the\r\ncomputer crashes. Confirm disabling ?"),
            TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel);
        if (answer != TModalResult::mrYes)
            return false;
    }
    // From here on the settings in memory are changed, even if writing the file fails below.
    Store(settings);
    // The timer is re-armed after Store, once the new autosave flag and interval are in the
    // settings.
    ArmAutoSaveTimer();
    // Options are words: blanks around them mean nothing, and a settings
    // file keeps none.
    if (const QString options = AdditionalOptions.trimmed(); options != settings.environmentOptions.additionalOptions) {
        Dialogs().ShowMessage(_("New \"Additional Options\" value requires") + QStringLiteral("\r\n") +
                              _("K7 to restart for changes make effect."));
        settings.environmentOptions.additionalOptions = options;
    }
    settings.SavePreferences(ini);
    // A failed write throws instead of returning false, so false keeps its one meaning: the user
    // did not confirm, and nothing was stored.
    if (!ini.Save())
        throw K7Exception(_("The settings could not be written to ") + ini.FileName());
    // The rest was written: the user still learns which change was lost.
    if (const QString refused = ini.RefusedWarning(); !refused.isEmpty())
        TranslatedMessageDlg(refused, TMsgDlgType::mtWarning, mbOK);
    return true;
}

// Copies every value but the additional options. Save compares those with the old setting after
// this call, and storing them here would make the two equal and silence the restart notice.
void TPreferences::Store(TSettings &settings) const
{
    settings.simulator.tcpPort = TcpPortOf(TcpPort);
    settings.supervision.sleepDelay = SleepDelayOf(SleepDelay);
    settings.ladderEditor.autoSearchStyle = std::uint8_t(AutoSearchStyle);
    settings.ladderEditor.ladderEnabling = std::uint8_t(LadderEnabling);
    settings.environmentOptions.projectDefaultFolder = ProjectDefaultFolder;
    settings.compilerWarnings.unusedVariables = UnusedVariables;
    settings.compilerWarnings.modbusRange = ModbusRange;
    settings.backup.enableBackupProc = EnableBackupProc;
    // The combo boxes' texts are empty when the setting matched no item, and the fall-back then
    // applies.
    settings.backup.backupFilesQty = NumberOr(BackupFilesQty, 5);
    settings.backup.enableAutoSave = EnableAutoSave;
    settings.backup.autoSaveInterval = NumberOr(AutoSaveInterval, 30);
    settings.backup.enableIntegrityCheck = EnableIntegrityCheck;
    for (int i = 0; i < ColorCount; ++i)
        settings.environmentColors.*ColorFields[size_t(i)] = Colors[size_t(i)];
}
