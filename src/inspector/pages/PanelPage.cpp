/*
 * Builds the operator-panel categories of a device's property page and stores their edits in the
 * panel object of the device's controller. The key given to an editable row is what the save later
 * matches, so both sides must spell it alike. A save runs through a chain of handlers that tell
 * whether the key was theirs, and a refused value still counts as theirs. Password checks throw,
 * and the save turns the exception into a refusal with its message. Contrast stands apart: it
 * belongs to the open editor's display and follows the slider.
 */
#include "inspector/pages/PanelPage.h"

#include "hardware/catalog/DeviceProfile.h"
#include "hardware/catalog/Metadata.h"
#include "hardware/devices/Device.h"
#include "hardware/panel/HMI.h"
#include "inspector/grid/PanelValueLists.h"
#include "inspector/grid/PropertyEdit.h"
#include "inspector/grid/Validators.h"
#include "inspector/grid/ValueLists.h"
#include "inspector/pages/DevicePage.h"
#include "model/services/CurrentController.h"
#include "model/services/EnumTexts.h"
#include "model/services/HMIEditorDisplay.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

#include <algorithm>

namespace {

const QString PasswordCharacters = QStringLiteral("0123456789ABCDEF");
const int MaxPasswordLength = 8;

// Prefers the controller that owns the device's collection and falls back to the current one; the
// result is null when neither exists.
TController *ControllerOf(const TDevice &device)
{
    TController *controller = ControllerOfDevices(device.Collection());
    return controller ? controller : CurrentController();
}

// A key count of the profile, held to the keys the panel has targets for;
// a count that is no number reads as the default.
int KeyCount(const TDeviceProfile &profile, const char *key, int byDefault, int most)
{
    // A negative count becomes 0 and leaves the group without key rows; a count above the panel's
    // own is cut to it, so the loops never ask for a target beyond the last key.
    return std::clamp(MetadataInteger(profile.Metadata, QLatin1String(key), byDefault), 0, most);
}

TPropertyItem &Add(TPropertyCategory &category, TPropertyItemKind kind, const QString &caption, const QString &value,
                   const char *key, bool readOnly)
{
    return category.Add(kind, caption, value, QLatin1String(key)).SetReadOnly(readOnly);
}

void HMICategory(TPropertyPage &page, const THMI &panel, bool readOnly)
{
    TPropertyCategory &hmi = page.Add(_("HMI"));
    if (const IHMIEditorDisplay *display = GetHMIEditorDisplay())
        Add(hmi, TPropertyItemKind::Slider, _("Contrast"), QString::number(display->GetPercentualContrast()),
            "contrast", readOnly);
    Add(hmi, TPropertyItemKind::List, _("Language"), HMILanguageToText(panel.Language()), "language", readOnly)
        .SetLines(FillHMILanguages());
    Add(hmi, TPropertyItemKind::List, _("Enable Recipes"), BoolToText(panel.EnableRecipes()), "enableRecipes", readOnly)
        .SetLines(FillBoolean());
    Add(hmi, TPropertyItemKind::List, _("Navigation Direction"), NavigationDirectionToText(panel.NavigationDirection()),
        "navDir", readOnly)
        .SetLines(FillNavigationDirections());
}

void AlarmsCategory(TPropertyPage &page, const THMI &panel, bool readOnly)
{
    TPropertyCategory &alarms = page.Add(_("Alarms"));
    Add(alarms, TPropertyItemKind::Text, _("First Variable"), panel.FirstAlarmVariable(), "firstVariable", readOnly);
    Add(alarms, TPropertyItemKind::List, _("First Screen"), panel.FirstAlarmScreen(), "firstScreen", readOnly)
        .SetLines(FillScreenTargets(panel));
    Add(alarms, TPropertyItemKind::Text, _("Quantity"), QString::number(panel.AlarmQty()), "quantity", readOnly);
    Add(alarms, TPropertyItemKind::Text, _("Time ON (ms)"), QString::number(panel.TimeAlarmON()), "timeOn", readOnly);
    Add(alarms, TPropertyItemKind::Text, _("Time OFF (ms)"), QString::number(panel.TimeAlarmOFF()), "timeOff",
        readOnly);
    Add(alarms, TPropertyItemKind::Text, _("Timeout (ms)"), QString::number(panel.AlarmTimeout()), "timeout", readOnly);
}

TPropertyItem &KeyItem(TPropertyCategory &category, const QString &caption, const QString &key, const QString &value,
                       const QStringList &targets, bool readOnly)
{
    return category.Add(TPropertyItemKind::List, caption, value, key)
        .SetLines(targets)
        .SetLevel(1)
        .SetReadOnly(readOnly);
}

void KeyboardCategory(TPropertyPage &page, const THMI &panel, const TDeviceProfile &profile, bool readOnly)
{
    TPropertyCategory &keyboard = page.Add(_("Keyboard"));
    const QStringList targets = FillScreenTargets(panel);
    Add(keyboard, TPropertyItemKind::List, _("ESC key"), panel.KeyEscTarget(), "keyEsc", readOnly).SetLines(targets);
    // A row without key or value, a heading for the level 1 key rows that follow.
    keyboard.Add(TPropertyItemKind::Text, _("K keys"), QString()).SetReadOnly();
    // The tenth K key is the one labelled K0.
    for (int n = 1; n <= KeyCount(profile, "K", 10, THMI::KeyKCount); ++n) {
        // Label and key wrap at ten: n = 10 gives K0 and keyK0, while its target is still read at
        // 10. SaveKeyOrPassword turns the 0 back into 10.
        const QString digit = QString::number(n % 10);
        KeyItem(keyboard, QStringLiteral("K") + digit, QStringLiteral("keyK") + digit, panel.GetKeyKTarget(n), targets,
                readOnly);
    }
    keyboard.Add(TPropertyItemKind::Text, _("F keys"), QString()).SetReadOnly();
    // With max_key_flexible at 4, F1 to F4 offer the targets built with the profile and F5 onward
    // the plain list; at the default 0 every F key gets the plain list.
    const int flexible = MetadataInteger(profile.Metadata, QStringLiteral("max_key_flexible"), 0);
    const QStringList flexibleTargets = FillScreenTargets(panel, &profile);
    for (int n = 1; n <= KeyCount(profile, "f", 12, THMI::KeyFCount); ++n)
        KeyItem(keyboard, QStringLiteral("F%1").arg(n), QStringLiteral("keyF%1").arg(n), panel.GetKeyFTarget(n),
                n <= flexible ? flexibleTargets : targets, readOnly);
}

void PasswordsCategory(TPropertyPage &page, const THMI &panel, bool readOnly)
{
    TPropertyCategory &passwords = page.Add(_("Passwords"));
    // The caption counts from 1 and the key from 0: the first row reads Password 1 but has the key
    // password0, matching the index the panel takes.
    for (int n = 0; n < THMI::PasswordCount; ++n)
        passwords
            .Add(TPropertyItemKind::Text, _("Password") + QLatin1Char(' ') + QString::number(n + 1),
                 panel.GetPassword(n), QStringLiteral("password%1").arg(n))
            .SetReadOnly(readOnly);
}

// An integer within the bounds, else refused without a word.
bool InRange(TPropertyEdit &edit, int low, int high, int &value)
{
    // The bounds are tested only once the text has parsed. The value is overwritten even when it
    // is out of range, so callers may use it only after true.
    if (TextToInt(edit.Text(), value) && value >= low && value <= high)
        return true;
    edit.RefuseSilently();
    return false;
}

// Tells whether the key is one of the alarm numbers, not whether the number was stored: a quantity
// of 101 is refused and still gives true, which ends the search in SavePanelItem.
bool SaveAlarmNumber(THMI &panel, TPropertyEdit &edit)
{
    int value = 0;
    if (edit.Is("quantity")) {
        if (InRange(edit, 0, 100, value))
            panel.SetAlarmQty(value);
    } else if (edit.Is("timeOn")) {
        if (InRange(edit, 0, 5000, value))
            panel.SetTimeAlarmON(value);
    } else if (edit.Is("timeOff")) {
        if (InRange(edit, 0, 5000, value))
            panel.SetTimeAlarmOFF(value);
    } else if (edit.Is("timeout")) {
        if (InRange(edit, 0, 32000, value))
            panel.SetAlarmTimeout(value);
    } else {
        return false;
    }
    return true;
}

void SaveFirstVariable(THMI &panel, const TDevice &device, TPropertyEdit &edit)
{
    TController *controller = ControllerOf(device);
    if (controller && controller->GlobalDB() && !ValidateBooleanUserFlag(*controller->GlobalDB(), edit.Text()))
        return edit.RefuseSilently();
    panel.SetFirstAlarmVariable(edit.Text());
}

bool SaveKeyOrPassword(THMI &panel, TPropertyEdit &edit)
{
    const QString &key = edit.Item().Key();
    const QString &text = edit.Text();
    // The offsets 4 and 8 are the lengths of keyK, keyF and password, after which the digits of
    // the key begin.
    if (key.contains(QLatin1String("keyK"))) {
        const int n = PanelKeyNumber(key, 4);
        panel.SetKeyKTarget(n == 0 ? 10 : n, text);
    } else if (key.contains(QLatin1String("keyF"))) {
        panel.SetKeyFTarget(PanelKeyNumber(key, 4), text);
    } else if (key.contains(QLatin1String("password"))) {
        // Throws for a bad password, so the line below is reached only with an accepted one and
        // the former password stays otherwise.
        ValidateHMIPassword(text, edit);
        panel.SetPassword(PanelKeyNumber(key, 8), text);
    } else {
        return false;
    }
    return true;
}

// The save of one panel item; false for an item that is not the panel's.
bool SavePanelItem(THMI &panel, const TDevice &device, TPropertyEdit &edit)
{
    // SaveAlarmNumber and SaveKeyOrPassword sit in the chain as conditions, since each both tests
    // the key and does the save. A key that nobody takes reaches the last branch, where contrast
    // alone counts as the panel's; it stores nothing here because ChangeHMIContrast handles it.
    if (edit.Is("navDir"))
        panel.SetNavigationDirection(TextToNavigationDirection(edit.Text()));
    else if (edit.Is("language"))
        panel.SetLanguage(TextToHMILanguage(edit.Text()));
    else if (edit.Is("enableRecipes"))
        panel.SetEnableRecipes(ItemTextIsTrue(edit.Text()));
    else if (edit.Is("firstVariable"))
        SaveFirstVariable(panel, device, edit);
    else if (SaveAlarmNumber(panel, edit))
        return true;
    else if (edit.Is("keyEsc"))
        panel.SetKeyEscTarget(edit.Text());
    else if (SaveKeyOrPassword(panel, edit))
        return true;
    else if (edit.Is("firstScreen")) {
        // Only a screen the panel can find may be the first alarm screen; another name is refused,
        // yet the item still counts as handled.
        if (panel.Find(edit.Text()))
            panel.SetFirstAlarmScreen(edit.Text());
        else
            edit.RefuseSilently();
    } else
        return edit.Is("contrast");
    return true;
}

} // namespace

THMI *GetCurrentHMI(const TDevice &device)
{
    TController *controller = ControllerOf(device);
    return controller ? controller->HMI() : nullptr;
}

void BuildHMIProperties(TDevice &device, TPropertyPage &page, bool readOnly)
{
    // The profile is needed for the key counts, so without it, or without a panel, the page gets
    // none of the categories.
    const THMI *panel = GetCurrentHMI(device);
    if (!panel || !device.Profile)
        return;
    HMICategory(page, *panel, readOnly);
    AlarmsCategory(page, *panel, readOnly);
    KeyboardCategory(page, *panel, *device.Profile, readOnly);
    PasswordsCategory(page, *panel, readOnly);
}

bool SaveHMIProperties(TDevice &device, TPropertyEdit &edit)
{
    THMI *panel = GetCurrentHMI(device);
    if (!panel)
        return false;
    bool matched = true;
    try {
        matched = SavePanelItem(*panel, device, edit);
    } catch (const K7Exception &e) {
        panel->SetModified(true);
        // ValidateHMIPassword has already refused without a word; this refusal adds the text it
        // threw.
        edit.Refuse(e.Message());
        return true;
    }
    panel->SetModified(true);
    return matched;
}

void ValidateHMIPassword(const QString &text, TPropertyEdit &edit)
{
    if (text.size() > MaxPasswordLength) {
        edit.RefuseSilently();
        // The edit is left with the part that fits: 123456789 becomes 12345678. Nothing is stored,
        // because the throw follows.
        edit.SetText(text.left(MaxPasswordLength));
        throw K7Exception(_("Password length must be between 1 to 8"));
    }
    // The comparison minds the case: 12AB passes and 12ab does not. For the empty text all_of is
    // true, which is why it passes.
    const bool valid = std::all_of(text.begin(), text.end(), [](QChar c) { return PasswordCharacters.contains(c); });
    if (!valid) {
        edit.RefuseSilently();
        throw K7Exception(_("Valid characters: 0..9 and A..F"));
    }
}

void ChangeHMIContrast(const TPropertyItem &item, const QString &text)
{
    IHMIEditorDisplay *display = GetHMIEditorDisplay();
    // Text that is no number falls back to the present contrast, so the display keeps its setting.
    if (display && item.Key() == QLatin1String("contrast"))
        display->SetPercentualContrast(TextToIntDef(text, display->GetPercentualContrast()));
}
