#pragma once

#include "hardware/panel/HMIScreens.h"
#include "hardware/panel/PanelEnums.h"

#include <QByteArray>
#include <QString>
#include <array>

class TXmlRecord;

// A controller's operator-panel settings and its screens. Screens, key
// targets and the first alarm screen are named, never pointed at. The
// settings are stored as the document "<controller>.hmi.xml", the screens
// as their own document.
class THMI {
public:
    static constexpr int KeyKCount = 10;
    static constexpr int KeyFCount = 14;
    static constexpr int PasswordCount = 8;

    THMI() = default;
    THMI(const THMI &) = delete;
    THMI &operator=(const THMI &) = delete;

    bool Modified() const { return FModified; }
    // True marks the project unsaved; every setter sets it.
    void SetModified(bool modified);
    THMIScreens &HMIScreens() { return FScreens; }
    const THMIScreens &HMIScreens() const { return FScreens; }

    THMILanguage Language() const { return FLanguage; }
    void SetLanguage(THMILanguage language) { Change(FLanguage, language); }
    bool EnableRecipes() const { return FEnableRecipes; }
    void SetEnableRecipes(bool enable) { Change(FEnableRecipes, enable); }
    const QString &FirstAlarmVariable() const { return FFirstAlarmVariable; }
    void SetFirstAlarmVariable(const QString &name) { Change(FFirstAlarmVariable, name); }
    const QString &FirstAlarmScreen() const { return FFirstAlarmScreen; }
    void SetFirstAlarmScreen(const QString &name) { Change(FFirstAlarmScreen, name); }
    int AlarmQty() const { return FAlarmQty; }
    void SetAlarmQty(int quantity) { Change(FAlarmQty, quantity); }
    // Milliseconds.
    int TimeAlarmON() const { return FTimeAlarmON; }
    void SetTimeAlarmON(int time) { Change(FTimeAlarmON, time); }
    int TimeAlarmOFF() const { return FTimeAlarmOFF; }
    void SetTimeAlarmOFF(int time) { Change(FTimeAlarmOFF, time); }
    int AlarmTimeout() const { return FAlarmTimeout; }
    void SetAlarmTimeout(int time) { Change(FAlarmTimeout, time); }
    const QString &KeyEscTarget() const { return FKeyEscTarget; }
    void SetKeyEscTarget(const QString &name) { Change(FKeyEscTarget, name); }
    TNavigationDirection NavigationDirection() const { return FNavigationDirection; }
    void SetNavigationDirection(TNavigationDirection direction) { Change(FNavigationDirection, direction); }

    // Keys K1..K10 (the tenth is the key labelled K0), F1..F14, passwords
    // 0..7. Out of range reads empty and writes nothing; every write call
    // marks the panel modified.
    QString GetKeyKTarget(int key) const;
    void SetKeyKTarget(int key, const QString &name);
    QString GetKeyFTarget(int key) const;
    void SetKeyFTarget(int key, const QString &name);
    QString GetPassword(int index) const;
    void SetPassword(int index, const QString &password);

    THMIScreen *Find(const QString &name) const { return FScreens.Find(name); }
    // Names the screen and points every reference to its old name at the
    // new one. The caller makes sure the new name is free.
    void RenameScreen(THMIScreen *screen, const QString &newName);
    // Empties every reference to the screen, before it is deleted.
    void Retire(THMIScreen *screen);
    // A variable rename, for the fields and the first alarm variable.
    void ReplaceVariable(const QString &oldName, const QString &newName);

    // The settings document; clears Modified (the caller stores it).
    QByteArray GetAsXmlStream();
    // Reads the settings the document holds. A document of another kind, or
    // a damaged one, puts "<prefix> HMI data corrupted." into the message
    // window and leaves every setting as it was.
    void SetFromXmlStream(const QByteArray &xml, const QString &prefix);

private:
    template <typename T> void Change(T &field, const T &value)
    {
        field = value;
        SetModified(true);
    }
    // Every panel-level screen reference; true when one changed.
    bool ReplaceScreenReferences(const QString &oldName, const QString &newName);
    void ReadSettings(const TXmlRecord &root);

    bool FModified = true;
    THMILanguage FLanguage = hmilPortuguese;
    bool FEnableRecipes = false;
    QString FFirstAlarmVariable;
    QString FFirstAlarmScreen;
    int FAlarmQty = 0;
    int FTimeAlarmON = 1600;
    int FTimeAlarmOFF = 1000;
    int FAlarmTimeout = 5000;
    QString FKeyEscTarget;
    std::array<QString, KeyKCount> FKeyKTargets;
    std::array<QString, KeyFCount> FKeyFTargets;
    std::array<QString, PasswordCount> FPasswords;
    TNavigationDirection FNavigationDirection = ndUpDown;
    THMIScreens FScreens;
};
