#pragma once

#include "model/settings/Color.h"

#include <QString>
#include <array>
#include <vector>

class TIniFile;
class TSettings;

// One colour of the preferences' colour page: the chooser's text and the
// value the "Default" button gives it (the settings name its key).
struct TColorElement {
    const char *Text;
    TColor Default;
};

// What the preferences dialog shows and edits, as its controls hold it
// (numbers as typed texts, the combo boxes' texts empty when no item
// matches the setting), with the dialog's working colour table.
class TPreferences {
public:
    static constexpr int ColorCount = 14;
    static const std::vector<TColorElement> &ColorElements();

    QString ProjectDefaultFolder;
    QString SleepDelay;
    QString TcpPort;
    QString AdditionalOptions;
    int AutoSearchStyle = 0;
    int LadderEnabling = 0;
    bool UnusedVariables = true;
    bool ModbusRange = true;
    bool EnableBackupProc = true;
    QString BackupFilesQty;
    bool EnableAutoSave = false;
    QString AutoSaveInterval;
    bool EnableIntegrityCheck = true;
    std::array<TColor, ColorCount> Colors{};

    // The controls filled from the settings.
    static TPreferences FromSettings(const TSettings &settings);
    // The working table takes the "Default" button's colours.
    void SetDefaultColors();

    // OK: asks before switching the backup off (No, and Cancel with it,
    // keeps the dialog open: false); stores the values into the settings
    // with their fall-backs, re-arms the autosave timer, notes that new
    // additional options need a restart, and writes the settings file.
    bool Save(TSettings &settings, TIniFile &ini) const;

    // The fall-backs of typed numbers: a delay that is not a number or is
    // negative is 5, a port outside 1 to 65535 is 9002, a backup count
    // that is not a number 5, an autosave interval 30.
    static int SleepDelayOf(const QString &text);
    static int TcpPortOf(const QString &text);
    static int NumberOr(const QString &text, int fallback);

private:
    void Store(TSettings &settings) const;
};
