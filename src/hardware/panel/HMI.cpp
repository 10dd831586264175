#include "hardware/panel/HMI.h"

#include "hardware/panel/PanelServices.h"
#include "hardware/panel/PanelXml.h"
#include "model/log/LogManager.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

using namespace PanelXml;

namespace {

QString CorruptedText(const QString &prefix)
{
    return prefix + QLatin1Char(' ') + _("HMI data corrupted.");
}

template <size_t N> QString Get(const std::array<QString, N> &texts, int index, int first)
{
    const int at = index - first;
    return at >= 0 && at < int(N) ? texts[size_t(at)] : QString();
}

template <size_t N> bool Set(std::array<QString, N> &texts, int index, int first, const QString &text)
{
    const int at = index - first;
    if (at < 0 || at >= int(N))
        return false;
    texts[size_t(at)] = text;
    return true;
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

bool THMI::ReplaceScreenReferences(const QString &oldName, const QString &newName)
{
    bool changed = ReplaceExact(FFirstAlarmScreen, oldName, newName);
    changed = ReplaceExact(FKeyEscTarget, oldName, newName) || changed;
    for (QString &target : FKeyKTargets)
        changed = ReplaceExact(target, oldName, newName) || changed;
    for (QString &target : FKeyFTargets)
        changed = ReplaceExact(target, oldName, newName) || changed;
    if (changed)
        SetModified(true);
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
    const QString oldName = screen->Name();
    screen->SetName(newName);
    if (!oldName.isEmpty() && oldName != newName)
        ReplaceScreenReferences(oldName, newName);
}

void THMI::Retire(THMIScreen *screen)
{
    if (!screen->Name().isEmpty())
        ReplaceScreenReferences(screen->Name(), QString());
}

void THMI::ReplaceVariable(const QString &oldName, const QString &newName)
{
    FScreens.ReplaceVariable(oldName, newName);
    if (FFirstAlarmVariable.compare(oldName, Qt::CaseInsensitive) == 0)
        SetFirstAlarmVariable(newName.toUpper());
}

QDomDocument THMI::GetAsXmlStream()
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("hmi"));
    document.appendChild(root);
    AppendIntegerElement(root, QStringLiteral("language"), FLanguage);
    AppendBooleanElement(root, QStringLiteral("enableRecipes"), FEnableRecipes);
    AppendTextElement(root, QStringLiteral("firstAlarmVariable"), FFirstAlarmVariable);
    AppendTextElement(root, QStringLiteral("firstAlarmScreen"), FFirstAlarmScreen);
    AppendIntegerElement(root, QStringLiteral("alarmQty"), FAlarmQty);
    AppendIntegerElement(root, QStringLiteral("timeAlarmON"), FTimeAlarmON);
    AppendIntegerElement(root, QStringLiteral("timeAlarmOFF"), FTimeAlarmOFF);
    AppendIntegerElement(root, QStringLiteral("timeout"), FAlarmTimeout);
    AppendTextElement(root, QStringLiteral("KeyESC"), FKeyEscTarget);
    AppendIntegerElement(root, QStringLiteral("navDir"), FNavigationDirection);
    for (int key = 1; key <= KeyKCount; ++key)
        AppendTextElement(root, QStringLiteral("K") + QString::number(key), GetKeyKTarget(key));
    for (int key = 1; key <= KeyFCount; ++key)
        AppendTextElement(root, QStringLiteral("F") + QString::number(key), GetKeyFTarget(key));
    for (int index = 0; index < PasswordCount; ++index)
        AppendTextElement(root, QStringLiteral("Password") + QString::number(index), GetPassword(index));
    FModified = false;
    return document;
}

void THMI::ReadSettings(const QDomElement &root)
{
    // The values that can be malformed first, so that a damaged document
    // changes nothing.
    THMILanguage language = FLanguage;
    int alarmQty = FAlarmQty;
    int timeOn = FTimeAlarmON;
    int timeOff = FTimeAlarmOFF;
    int timeout = FAlarmTimeout;
    TNavigationDirection direction = FNavigationDirection;
    ReadEnum(root, QStringLiteral("language"), hmilSpanish, language);
    ReadInteger(root, QStringLiteral("alarmQty"), alarmQty);
    ReadInteger(root, QStringLiteral("timeAlarmON"), timeOn);
    ReadInteger(root, QStringLiteral("timeAlarmOFF"), timeOff);
    ReadInteger(root, QStringLiteral("timeout"), timeout);
    ReadEnum(root, QStringLiteral("navDir"), ndDownUp, direction);

    FLanguage = language;
    FAlarmQty = alarmQty;
    FTimeAlarmON = timeOn;
    FTimeAlarmOFF = timeOff;
    FAlarmTimeout = timeout;
    FNavigationDirection = direction;
    ReadBoolean(root, QStringLiteral("enableRecipes"), FEnableRecipes);
    ChildText(root, QStringLiteral("firstAlarmVariable"), FFirstAlarmVariable);
    ChildText(root, QStringLiteral("firstAlarmScreen"), FFirstAlarmScreen);
    ChildText(root, QStringLiteral("KeyESC"), FKeyEscTarget);
    QString text;
    for (int key = 1; key <= KeyKCount; ++key)
        if (ChildText(root, QStringLiteral("K") + QString::number(key), text))
            SetKeyKTarget(key, text);
    for (int key = 1; key <= KeyFCount; ++key)
        if (ChildText(root, QStringLiteral("F") + QString::number(key), text))
            SetKeyFTarget(key, text);
    for (int index = 0; index < PasswordCount; ++index)
        if (ChildText(root, QStringLiteral("Password") + QString::number(index), text))
            SetPassword(index, text);
}

void THMI::SetFromXmlStream(const QByteArray &xml, const QString &prefix)
{
    PanelXml::ReadDocument(xml, QStringLiteral("hmi"), CorruptedText(prefix),
                           [this](const QDomElement &root) { ReadSettings(root); });
}
