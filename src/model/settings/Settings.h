#pragma once

#include "model/settings/Color.h"

#include <QMap>
#include <QString>
#include <cstdint>

class TIniFile;

// The workbench's settings from config.ini, named by section and key
// (`Settings().backup.backupFilesQty`). Start-up reads them once; the
// preferences dialog changes them and writes them back.
class TSettings {
public:
    struct {
        int sleepDelay = 50;
    } supervision;
    struct {
        int tcpPort = 9002;
        bool useReadInfo = false;
    } simulator;
    struct {
        std::uint8_t autoSearchStyle = 0;
        std::uint8_t ladderEnabling = 0;
    } ladderEditor;
    struct {
        QString projectDefaultFolder; // the projects folder when not set
        QString additionalOptions;
    } environmentOptions;
    struct {
        TColor LadderRung = clBlack;
        TColor LadderVariable = clBlack;
        TColor LadderConstant = 0x00FF9900;
        TColor LadderBackground = clWhite;
        TColor LadderGrid = 0x00CCCCCC;
        TColor LadderSelection = clBlue;
        TColor LadderFocus = clTeal;
        TColor LabelText = clSilver;
        TColor LabelBackground = clMoneyGreen;
        TColor SupervisionVariables = clGreen;
        TColor CommentText = 0x404040;
        TColor CommentBackground = clWhite;
        TColor CompilerErrors = clRed;
        TColor CompilerWarnings = clBlue;
    } environmentColors;
    struct {
        bool saveFrames = false;
        bool showAddress = false;
        bool saveInitialization = false;
        bool showBuildTest = false;
        bool inspectForcedByte = false;
        bool viewForcedVars = false;
        bool viewLocalVars = false;
        bool viewOPC = false;
    } debug;
    struct {
        bool enabled = true;
    } onlineProgramming;
    struct {
        bool unusedVariables = true;
        bool modbusRange = true;
    } compilerWarnings;
    struct {
        bool enableBackupProc = true;
        int backupFilesQty = 5;
        bool enableAutoSave = false;
        int autoSaveInterval = 30; // minutes
        bool enableIntegrityCheck = true;
    } backup;
    struct {
        int zoom = 70;
        bool ladderGrid = false;
        QString layout;
        QString language;
    } ide;
    struct {
        int hmiBack = 6348490;
        int hmiFront = 6549721;
        int hmiFont = 0;
        int hmiFrame = 16777215;
        int hmiMinContrast = 219;
        int hmiMaxContrast = 255;
    } colors;
    // [serialPorts] COM<n>=/dev/...: which device a port number of a
    // project means on this machine.
    QMap<int, QString> serialPorts;

    // What start-up reads (`LoadConfig`): every section but ide.language,
    // ide.layout, colors and comminterface. A missing key keeps the
    // default; so does a text that is not a number or a colour.
    void LoadConfig(const TIniFile &ini, const QString &projectsFolder);
    // The choices read by their own readers: ide.language, ide.layout
    // (language set-up, docking layouts) and the panel display colours.
    void LoadIdeChoices(const TIniFile &ini);
    void LoadPanelColors(const TIniFile &ini);

    // What the preferences dialog writes.
    void SavePreferences(TIniFile &ini) const;
    // What the workbench writes when the main window closes.
    void SaveIdeState(TIniFile &ini) const;
    void SavePanelColors(TIniFile &ini) const;
};

// The settings of the run.
TSettings &Settings();
