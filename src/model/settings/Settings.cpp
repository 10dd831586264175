/*
 * Moves the settings between TSettings and an ini file. Each Visit function lists section, key and
 * field once and hands them to a visitor; TReader fills the field and TWriter stores it, with the
 * overload chosen by the field's type. Reading and writing thus share the same key names. The
 * lists are split by who saves them: preferences, window state and panel colours have their own
 * save methods, while the debug list is only read. Values that need other handling, such as the
 * serial ports and the layout, are treated outside the lists.
 */
#include "model/settings/Settings.h"

#include "platform/IniFile.h"

#include <QRegularExpression>

namespace {

// Reads each field from the file; a missing or unreadable value keeps the
// field as it is (its default).
struct TReader {
    const TIniFile &ini;

    void operator()(const char *section, const char *key, int &value) const
    {
        // The field's present value is passed as the fallback, so the defaults set in the class
        // survive a missing key.
        value = ini.ReadInteger(QLatin1String(section), QLatin1String(key), value);
    }
    void operator()(const char *section, const char *key, bool &value) const
    {
        value = ini.ReadBool(QLatin1String(section), QLatin1String(key), value);
    }
    void operator()(const char *section, const char *key, std::uint8_t &value) const
    {
        // The field holds 0 to 255 and the cast keeps the low eight bits: 300 in the file would be
        // read as 44.
        value = std::uint8_t(ini.ReadInteger(QLatin1String(section), QLatin1String(key), value));
    }
    void operator()(const char *section, const char *key, TColor &value) const
    {
        const QString text = ini.ReadString(QLatin1String(section), QLatin1String(key), QString());
        // The result can be ignored because StringToColor leaves the colour as it was when it
        // cannot read the text.
        if (!text.isEmpty())
            StringToColor(text, value);
    }
    void operator()(const char *section, const char *key, QString &value) const
    {
        value = ini.ReadString(QLatin1String(section), QLatin1String(key), value);
    }
};

// Mirror of TReader: a field type used in a list that is both read and written needs an overload
// in each of the two.
struct TWriter {
    TIniFile &ini;

    void operator()(const char *section, const char *key, int value) const
    {
        ini.WriteInteger(QLatin1String(section), QLatin1String(key), value);
    }
    void operator()(const char *section, const char *key, bool value) const
    {
        ini.WriteBool(QLatin1String(section), QLatin1String(key), value);
    }
    void operator()(const char *section, const char *key, std::uint8_t value) const
    {
        ini.WriteInteger(QLatin1String(section), QLatin1String(key), value);
    }
    void operator()(const char *section, const char *key, TColor value) const
    {
        // Colours are stored by name where they have one: clTeal as "clTeal", 0x00FF9900 as
        // "$00FF9900".
        ini.WriteString(QLatin1String(section), QLatin1String(key), ColorToString(value));
    }
    void operator()(const char *section, const char *key, const QString &value) const
    {
        ini.WriteString(QLatin1String(section), QLatin1String(key), value);
    }
};

// The keys the preferences dialog owns, in the order it writes them.
template <class TSettingsRef, class TVisitor> void VisitPreferences(TSettingsRef &s, const TVisitor &v)
{
    // The type of s is a template parameter because SavePreferences passes a const object and
    // LoadConfig a changeable one. A line added here is both read at start-up and written by the
    // dialog.
    v("supervision", "sleepDelay", s.supervision.sleepDelay);
    v("simulator", "tcpPort", s.simulator.tcpPort);
    v("ladderEditor", "autoSearchStyle", s.ladderEditor.autoSearchStyle);
    v("ladderEditor", "ladderEnabling", s.ladderEditor.ladderEnabling);
    v("environmentOptions", "projectDefaultFolder", s.environmentOptions.projectDefaultFolder);
    v("environmentOptions", "additionalOptions", s.environmentOptions.additionalOptions);
    auto &c = s.environmentColors;
    v("environmentColors", "LadderRung", c.LadderRung);
    v("environmentColors", "LadderVariable", c.LadderVariable);
    v("environmentColors", "LadderConstant", c.LadderConstant);
    v("environmentColors", "LadderBackground", c.LadderBackground);
    v("environmentColors", "LadderGrid", c.LadderGrid);
    v("environmentColors", "LadderSelection", c.LadderSelection);
    v("environmentColors", "LadderFocus", c.LadderFocus);
    v("environmentColors", "LabelText", c.LabelText);
    v("environmentColors", "LabelBackground", c.LabelBackground);
    v("environmentColors", "SupervisionVariables", c.SupervisionVariables);
    v("environmentColors", "CommentText", c.CommentText);
    v("environmentColors", "CommentBackground", c.CommentBackground);
    v("environmentColors", "CompilerErrors", c.CompilerErrors);
    v("environmentColors", "CompilerWarnings", c.CompilerWarnings);
    v("compilerWarnings", "unusedVariables", s.compilerWarnings.unusedVariables);
    v("compilerWarnings", "modbusRange", s.compilerWarnings.modbusRange);
    v("backup", "enableBackupProc", s.backup.enableBackupProc);
    v("backup", "backupFilesQty", s.backup.backupFilesQty);
    v("backup", "enableAutoSave", s.backup.enableAutoSave);
    v("backup", "autoSaveInterval", s.backup.autoSaveInterval);
    v("backup", "enableIntegrityCheck", s.backup.enableIntegrityCheck);
}

// Read at start-up; the preferences dialog neither shows nor writes them.
template <class TVisitor> void VisitDebug(TSettings &s, const TVisitor &v)
{
    v("debug", "saveFrames", s.debug.saveFrames);
    v("debug", "showAddress", s.debug.showAddress);
    v("debug", "saveInitialization", s.debug.saveInitialization);
    v("debug", "showBuildTest", s.debug.showBuildTest);
    v("debug", "inspectForcedByte", s.debug.inspectForcedByte);
    v("debug", "viewForcedVars", s.debug.viewForcedVars);
    v("debug", "viewLocalVars", s.debug.viewLocalVars);
    v("debug", "viewOPC", s.debug.viewOPC);
    v("onlineProgramming", "enabled", s.onlineProgramming.enabled);
    // Kept apart from simulator.tcpPort, though the section is the same, so that saving the
    // preferences does not write this key.
    v("simulator", "useReadInfo", s.simulator.useReadInfo);
}

// The layout is not listed: LoadIdeChoices reads it and SaveIdeState writes it by itself, so
// LoadConfig leaves it alone.
template <class TSettingsRef, class TVisitor> void VisitIdeState(TSettingsRef &s, const TVisitor &v)
{
    v("ide", "zoom", s.ide.zoom);
    v("ide", "ladderGrid", s.ide.ladderGrid);
}

// These fields are int, not TColor, so they take the integer overloads: hmiFrame is stored as
// 16777215 and not as "clWhite".
template <class TSettingsRef, class TVisitor> void VisitPanelColors(TSettingsRef &s, const TVisitor &v)
{
    v("colors", "hmiBack", s.colors.hmiBack);
    v("colors", "hmiFront", s.colors.hmiFront);
    v("colors", "hmiFont", s.colors.hmiFont);
    v("colors", "hmiFrame", s.colors.hmiFrame);
    v("colors", "hmiMinContrast", s.colors.hmiMinContrast);
    v("colors", "hmiMaxContrast", s.colors.hmiMaxContrast);
}

void LoadSerialPorts(const TIniFile &ini, QMap<int, QString> &ports)
{
    // At most three digits, so the conversion to int below cannot overflow.
    static const QRegularExpression comName(QStringLiteral("^COM([0-9]{1,3})$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString section = QStringLiteral("serialPorts");
    // Drops the ports of an earlier load, so an entry since removed from the file does not linger.
    ports.clear();
    for (const QString &key : ini.Keys(section)) {
        const QRegularExpressionMatch match = comName.match(key.trimmed());
        const QString device = ini.ReadString(section, key, QString()).trimmed();
        // Other keys and ports without a device are skipped. "COM3" and "COM03" both mean port 3,
        // and the one that comes later in the key list wins.
        if (match.hasMatch() && !device.isEmpty())
            ports.insert(match.captured(1).toInt(), device);
    }
}

} // namespace

void TSettings::LoadConfig(const TIniFile &ini, const QString &projectsFolder)
{
    // Set before the reading, so that a missing key leaves the projects folder in place. The check
    // after the reading covers a key that is there but blank.
    environmentOptions.projectDefaultFolder = projectsFolder;
    VisitPreferences(*this, TReader{ini});
    // An empty folder would send every dialog to the working folder.
    if (environmentOptions.projectDefaultFolder.trimmed().isEmpty())
        environmentOptions.projectDefaultFolder = projectsFolder;
    VisitDebug(*this, TReader{ini});
    VisitIdeState(*this, TReader{ini});
    LoadSerialPorts(ini, serialPorts);
}

void TSettings::LoadIdeChoices(const TIniFile &ini)
{
    // Unlike the values read through TReader, a missing key gives an empty text here, whatever the
    // field held before.
    ide.layout = ini.ReadString(QStringLiteral("ide"), QStringLiteral("layout"), QString());
    ide.language = ini.ReadString(QStringLiteral("ide"), QStringLiteral("language"), QString());
}

void TSettings::LoadPanelColors(const TIniFile &ini)
{
    VisitPanelColors(*this, TReader{ini});
}

void TSettings::SavePreferences(TIniFile &ini) const
{
    VisitPreferences(*this, TWriter{ini});
}

void TSettings::SaveIdeState(TIniFile &ini) const
{
    VisitIdeState(*this, TWriter{ini});
    // Only the layout is added to the listed keys; ide.language is not written here.
    ini.WriteString(QStringLiteral("ide"), QStringLiteral("layout"), ide.layout);
}

void TSettings::SavePanelColors(TIniFile &ini) const
{
    VisitPanelColors(*this, TWriter{ini});
}

TSettings &Settings()
{
    // Created with the class defaults on the first call, so it can be used before LoadConfig.
    // Callers share this one changeable object, without a lock.
    static TSettings settings;
    return settings;
}
