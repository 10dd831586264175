/*
 * Keeps the settings of one operator panel and turns them into an XML document and back. Keys and
 * alarms refer to screens by plain name, so renaming or retiring a screen has to sweep the panel's
 * own targets and those of every screen in the list. Changes made through the setters raise the
 * modified flag, and writing the document lowers it. Reading first collects the elements into a
 * record and then applies that record to the panel. The key and password name tables serve both
 * directions, which keeps writer and reader in step.
 */
#include "hardware/panel/HMI.h"

#include "hardware/panel/PanelServices.h"
#include "hardware/panel/PanelXml.h"
#include "model/log/LogManager.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <iterator>

using namespace PanelXml;

namespace {

QString CorruptedText(const QString &prefix)
{
    return prefix + QLatin1Char(' ') + _("HMI data corrupted.");
}

// `first` is the number given to the first element. With first 1, key 10 lands on index 9, while
// key 0 gives -1 and reads empty.
template <size_t N> QString Get(const std::array<QString, N> &texts, int index, int first)
{
    const int at = index - first;
    return at >= 0 && at < int(N) ? texts[size_t(at)] : QString();
}

// Numbers elements as Get does. The setters below ignore the result, so a number out of range
// still marks the panel modified.
template <size_t N> bool Set(std::array<QString, N> &texts, int index, int first, const QString &text)
{
    const int at = index - first;
    if (at < 0 || at >= int(N))
        return false;
    texts[size_t(at)] = text;
    return true;
}

constexpr QLatin1StringView KeyKNames[] = {QLatin1StringView("K1"), QLatin1StringView("K2"), QLatin1StringView("K3"),
                                           QLatin1StringView("K4"), QLatin1StringView("K5"), QLatin1StringView("K6"),
                                           QLatin1StringView("K7"), QLatin1StringView("K8"), QLatin1StringView("K9"),
                                           QLatin1StringView("K10")};
constexpr QLatin1StringView PasswordNames[] = {QLatin1StringView("Password0"), QLatin1StringView("Password1"),
                                               QLatin1StringView("Password2"), QLatin1StringView("Password3"),
                                               QLatin1StringView("Password4"), QLatin1StringView("Password5"),
                                               QLatin1StringView("Password6"), QLatin1StringView("Password7")};
// The loops over the document's keys and passwords run up to the class's counts and index these
// tables, so a shorter table would be read past its end. Raising a count without adding the name
// stops the build here.
static_assert(std::size(KeyKNames) == THMI::KeyKCount && std::size(KeyFNames) == THMI::KeyFCount &&
              std::size(PasswordNames) == THMI::PasswordCount);

constexpr QLatin1StringView SettingsFields[] = {QLatin1StringView("language"),
                                                QLatin1StringView("enableRecipes"),
                                                QLatin1StringView("firstAlarmVariable"),
                                                QLatin1StringView("firstAlarmScreen"),
                                                QLatin1StringView("alarmQty"),
                                                QLatin1StringView("timeAlarmON"),
                                                QLatin1StringView("timeAlarmOFF"),
                                                QLatin1StringView("timeout"),
                                                QLatin1StringView("KeyESC"),
                                                QLatin1StringView("navDir")};

// The elements the settings are read from.
TXmlRecord::TNames SettingsNames()
{
    // Built on the first call and kept for later ones. A new setting needs its name in
    // SettingsFields as well as a line in GetAsXmlStream and one in ReadSettings.
    static const std::vector<QLatin1StringView> names =
        JoinedNames({SettingsFields, KeyKNames, KeyFNames, PasswordNames});
    return names;
}

// Replaces the text when it equals the old name exactly; true when it did.
bool ReplaceExact(QString &text, const QString &oldName, const QString &newName)
{
    if (text != oldName)
        return false;
    text = newName;
    return true;
}

} // namespace

void THMI::SetModified(bool modified)
{
    // Only true reaches the project; clearing the flag does not take back an unsaved mark made
    // earlier.
    FModified = modified;
    if (modified)
        PanelServices().MarkProjectUnsaved();
}

QString THMI::GetKeyKTarget(int key) const
{
    return Get(FKeyKTargets, key, 1);
}

void THMI::SetKeyKTarget(int key, const QString &name)
{
    Set(FKeyKTargets, key, 1, name);
    SetModified(true);
}

QString THMI::GetKeyFTarget(int key) const
{
    return Get(FKeyFTargets, key, 1);
}

void THMI::SetKeyFTarget(int key, const QString &name)
{
    Set(FKeyFTargets, key, 1, name);
    SetModified(true);
}

QString THMI::GetPassword(int index) const
{
    return Get(FPasswords, index, 0);
}

void THMI::SetPassword(int index, const QString &password)
{
    Set(FPasswords, index, 0, password);
    SetModified(true);
}

// The old name must not be empty: unset targets are empty too, and each would be taken for a
// reference. Both callers check this first.
bool THMI::ReplaceScreenReferences(const QString &oldName, const QString &newName)
{
    bool changed = ReplaceExact(FFirstAlarmScreen, oldName, newName);
    // The call stands before `|| changed` because the operator stops at a true left side. The
    // other way round, the first match would keep the later references from being replaced.
    changed = ReplaceExact(FKeyEscTarget, oldName, newName) || changed;
    for (QString &target : FKeyKTargets)
        changed = ReplaceExact(target, oldName, newName) || changed;
    for (QString &target : FKeyFTargets)
        changed = ReplaceExact(target, oldName, newName) || changed;
    if (changed)
        SetModified(true);
    // The screens' setters mark their list, so these replacements are left out of `changed`, which
    // covers the panel's own fields only.
    for (int i = 0; i < FScreens.Count(); ++i) {
        THMIScreen *screen = FScreens.GetItem(i);
        if (screen->DestinationScreenS1() == oldName)
            screen->SetDestinationScreenS1(newName);
        if (screen->DestinationScreenS2() == oldName)
            screen->SetDestinationScreenS2(newName);
        for (int key = 1; key <= THMIScreen::KeyFCount; ++key)
            if (screen->GetKeyFTarget(key) == oldName)
                screen->SetKeyFTarget(key, newName);
    }
    return changed;
}

void THMI::RenameScreen(THMIScreen *screen, const QString &newName)
{
    // A copy, since Name() returns a reference to the very string that SetName overwrites.
    const QString oldName = screen->Name();
    screen->SetName(newName);
    if (!oldName.isEmpty() && oldName != newName)
        ReplaceScreenReferences(oldName, newName);
}

void THMI::Retire(THMIScreen *screen)
{
    // While the screen is still in the list, its own targets are swept too, so a key that leads
    // back to itself is emptied.
    if (!screen->Name().isEmpty())
        ReplaceScreenReferences(screen->Name(), QString());
}

void THMI::ReplaceVariable(const QString &oldName, const QString &newName)
{
    FScreens.ReplaceVariable(oldName, newName);
    // Case is ignored here, while screen names must match exactly. Renaming motor1 to Pump2 also
    // hits a stored MOTOR1 and leaves PUMP2.
    if (FFirstAlarmVariable.compare(oldName, Qt::CaseInsensitive) == 0)
        SetFirstAlarmVariable(newName.toUpper());
}

QByteArray THMI::GetAsXmlStream()
{
    TXmlWriter writer(false);
    writer.Start(u"hmi");
    writer.Integer(u"language", FLanguage);
    writer.Boolean(u"enableRecipes", FEnableRecipes);
    writer.Text(u"firstAlarmVariable", FFirstAlarmVariable);
    writer.Text(u"firstAlarmScreen", FFirstAlarmScreen);
    writer.Integer(u"alarmQty", FAlarmQty);
    writer.Integer(u"timeAlarmON", FTimeAlarmON);
    writer.Integer(u"timeAlarmOFF", FTimeAlarmOFF);
    writer.Integer(u"timeout", FAlarmTimeout);
    writer.Text(u"KeyESC", FKeyEscTarget);
    writer.Integer(u"navDir", FNavigationDirection);
    // Keys count from 1 and the tables from 0, so key 1 is written under KeyKNames[0]; passwords
    // count from 0 and need no shift.
    for (int key = 1; key <= KeyKCount; ++key)
        writer.Text(KeyKNames[key - 1], GetKeyKTarget(key));
    for (int key = 1; key <= KeyFCount; ++key)
        writer.Text(KeyFNames[key - 1], GetKeyFTarget(key));
    for (int index = 0; index < PasswordCount; ++index)
        writer.Text(PasswordNames[index], GetPassword(index));
    FModified = false;
    return writer.Finish();
}

void THMI::ReadSettings(const TXmlRecord &root)
{
    // The values that can be malformed first, so that a damaged document
    // changes nothing.
    THMILanguage language = FLanguage;
    int alarmQty = FAlarmQty;
    int timeOn = FTimeAlarmON;
    int timeOff = FTimeAlarmOFF;
    int timeout = FAlarmTimeout;
    TNavigationDirection direction = FNavigationDirection;
    // Each local starts with the current value, so a setting the document lacks keeps the one it
    // has.
    ReadEnum(root, QLatin1StringView("language"), hmilSpanish, language);
    ReadInteger(root, QLatin1StringView("alarmQty"), alarmQty);
    ReadInteger(root, QLatin1StringView("timeAlarmON"), timeOn);
    ReadInteger(root, QLatin1StringView("timeAlarmOFF"), timeOff);
    ReadInteger(root, QLatin1StringView("timeout"), timeout);
    ReadEnum(root, QLatin1StringView("navDir"), ndDownUp, direction);

    // No member has been touched up to here: a malformed timeout stops the read before even a
    // valid new language is applied. These plain assignments leave the modified flag alone.
    FLanguage = language;
    FAlarmQty = alarmQty;
    FTimeAlarmON = timeOn;
    FTimeAlarmOFF = timeOff;
    FAlarmTimeout = timeout;
    FNavigationDirection = direction;
    ReadBoolean(root, QLatin1StringView("enableRecipes"), FEnableRecipes);
    ChildText(root, QLatin1StringView("firstAlarmVariable"), FFirstAlarmVariable);
    ChildText(root, QLatin1StringView("firstAlarmScreen"), FFirstAlarmScreen);
    ChildText(root, QLatin1StringView("KeyESC"), FKeyEscTarget);
    QString text;
    // Keys and passwords go through their setters, so a single such element in the document marks
    // the panel modified.
    for (int key = 1; key <= KeyKCount; ++key)
        if (ChildText(root, KeyKNames[key - 1], text))
            SetKeyKTarget(key, text);
    for (int key = 1; key <= KeyFCount; ++key)
        if (ChildText(root, KeyFNames[key - 1], text))
            SetKeyFTarget(key, text);
    for (int index = 0; index < PasswordCount; ++index)
        if (ChildText(root, PasswordNames[index], text))
            SetPassword(index, text);
}

void THMI::SetFromXmlStream(const QByteArray &xml, const QString &prefix)
{
    TXmlRecord settings;
    // The first callback only fills the local record while parsing; the second is the one that
    // writes to the panel.
    PanelXml::ReadDocument(
        xml, QLatin1StringView("hmi"), CorruptedText(prefix),
        [&settings](TXmlStreamParser &parser) { settings.Read(parser, SettingsNames()); },
        [&] { ReadSettings(settings); });
}
