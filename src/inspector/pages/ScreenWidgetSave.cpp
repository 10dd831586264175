// The save steps of the field pages.
#include "hardware/panel/HMIScreen.h"
#include "hardware/panel/HMIWidgetAnimation.h"
#include "hardware/panel/HMIWidgetBargraph.h"
#include "hardware/panel/HMIWidgetOnOff.h"
#include "hardware/panel/HMIWidgetSelector.h"
#include "hardware/panel/HMIWidgetStrings.h"
#include "hardware/panel/HMIWidgetText.h"
#include "inspector/grid/PropertyEdit.h"
#include "inspector/grid/ValueLists.h"
#include "inspector/pages/PanelFieldLimits.h"
#include "inspector/pages/ScreenWidgetPage.h"
#include "model/services/InspectorHooks.h"
#include "model/services/RemoveAccents.h"
#include "platform/Translate.h"

#include <algorithm>

namespace {

using namespace PanelFieldLimits;

// The longest mask stored. A typed mask of 25 characters is cut to its first 20, and the field's
// size is then set from those 20.
const int MaxMaskLength = 20;

// A variable name as stored: a direct address upper-cased.
QString UpperWhenDirect(const QString &text)
{
    // "%mw10" becomes "%MW10", while a name such as "Speed" keeps its case.
    return text.startsWith(QLatin1Char('%')) ? text.toUpper() : text;
}

void Rebuild()
{
    // The page is built from the field, so the save steps call this last, after the new values are
    // stored. Without an inspector it does nothing.
    if (IInspector *inspector = Inspector())
        inspector->RefreshProperties();
}

// A number within the bounds (the default when the text is none); the item
// shows it.
int Clamped(TPropertyEdit &edit, int byDefault, int low, int high)
{
    // std::clamp needs low <= high, which is why callers wrap computed limits in std::max(1, ...).
    // For the positions (default 4, range 1 to 9), "12" gives 9 and "abc" gives 4.
    const int n = std::clamp(TextToIntDef(edit.Text(), byDefault), low, high);
    edit.SetText(QString::number(n));
    return n;
}

// A strings field picks its text by a UINT or a BOOL; an unknown variable
// is left to the build's message.
bool StringsTypeFits(const QString &type)
{
    return type.isEmpty() || type == QLatin1String("UINT") || type == QLatin1String("BOOL");
}

void SaveVariable(THMIWidget &widget, TPropertyEdit &edit)
{
    // Spaces become underscores, so "motor on" is stored as "motor_on".
    const QString name = UpperWhenDirect(edit.Text()).replace(QLatin1Char(' '), QLatin1Char('_'));
    // The type is looked up for the new name before it is stored, so a refusal leaves the old
    // variable in place.
    if (dynamic_cast<THMIWidgetStrings *>(&widget) && !StringsTypeFits(VariableOf(widget, name).Type)) {
        edit.Refuse(_("Strings supports UINT/BOOLEAN data types"));
        return;
    }
    edit.SetText(name);
    widget.SetVariable(name);
    if (!dynamic_cast<THMIWidgetText *>(&widget))
        return;
    // The lookup now sees the new variable. A size above the limit of its type is brought down, a
    // smaller one is left alone, and a limit of 0 or less means that there is nothing to enforce.
    const int limit = NumberTypeLimit(VariableOf(widget).Type);
    if (limit > 0 && widget.Size() > limit)
        ApplySize(widget, limit);
    // Only a text field's items depend on the variable's type, so the other kinds returned above
    // without a rebuild.
    Rebuild();
}

void SaveSize(THMIWidget &widget, TPropertyEdit &edit)
{
    const int n = Clamped(edit, 4, 1, std::max(1, SizeLimit(widget)));
    ApplySize(widget, n);
    if (auto *strings = dynamic_cast<THMIWidgetStrings *>(&widget)) {
        QStringList list = strings->StringList();
        // The lines are cut to the new size: with 5, "Running" becomes "Runni". The list is
        // written back only if a line really changed.
        for (QString &line : list)
            line.truncate(n);
        if (list != strings->StringList())
            strings->SetStringList(list);
    }
}

// The steps of place and variable, which end without the later steps of
// the kinds; true when the key was one of them.
bool SavePlace(THMIWidget &widget, TPropertyEdit &edit)
{
    if (edit.Is("column")) {
        // The column is fitted together with the field's size, since a wide field has fewer
        // columns to start from; the row needs only a clamp.
        const int n = FittingColumn(TextToIntDef(edit.Text(), 1), widget.Size(), widget.GetMaxColumn());
        edit.SetText(QString::number(n));
        widget.SetColumn(n);
    } else if (edit.Is("row"))
        widget.SetRow(Clamped(edit, 1, 1, std::max(1, widget.GetMaxRow())));
    else if (edit.Is("variable"))
        SaveVariable(widget, edit);
    else
        return false;
    // True means that the key was handled, not that the edit was accepted: a refused variable also
    // ends here, and the caller asks Accepted().
    return true;
}

void SaveTextField(THMIWidgetText &field, TPropertyEdit &edit)
{
    const QString &text = edit.Text();
    if (edit.Is("displayMask")) {
        const QString mask = text.left(MaxMaskLength);
        edit.SetText(mask);
        field.SetDisplayMask(mask);
        // The size follows the mask as stored, after the cut; "HH:mm" asks for a size of 5.
        ApplySize(field, int(mask.size()));
    } else if (edit.Is("precision")) {
        const int n = Clamped(edit, 0, 0, 9);
        field.SetPrecision(n);
        // In notation the size is derived from the precision: 3 decimals ask for a size of 4. The
        // rebuild then shows the new size.
        if (field.Notation() && VariableOf(field).Type == QLatin1String("REAL"))
            ApplySize(field, n + 1);
        Rebuild();
    } else if (edit.Is("min")) {
        field.SetMin(text);
    } else if (edit.Is("max")) {
        field.SetMax(text);
    } else if (edit.Is("notation")) {
        field.SetNotation(ItemTextIsTrue(text));
        // The same rule as for the precision, applied when notation is switched on; switching it
        // off leaves the size as it is.
        if (field.Notation())
            ApplySize(field, field.Precision() + 1);
        Rebuild();
    } else if (edit.Is("editable")) {
        field.SetEditable(ItemTextIsTrue(text));
        Rebuild();
    } else if (edit.Is("isPassword")) {
        field.SetPassword(ItemTextIsTrue(text));
        // A password field has no decimals, and NumberTextItems hides the precision item for it,
        // so the value is reset together with the flag.
        if (field.Password())
            field.SetPrecision(0);
        Rebuild();
    }
}

// A style item of the animation; the page is rebuilt when the style
// changed (always for the text's).
void SaveAnimationStyle(THMIWidgetAnimation &field, TPropertyEdit &edit)
{
    const TParamAnimationType style = TextToParamAnimationType(edit.Text());
    if (edit.Is("textStyle")) {
        field.SetTextStyle(style);
        return Rebuild();
    }
    // SaveAnimation passes just three style keys here and the text's is done, so a key that isn't
    // the direction's is the speed's.
    const bool direction = edit.Is("directionStyle");
    // The old style has to be read before the setter runs, or the comparison below would never see
    // a change.
    const TParamAnimationType old = direction ? field.DirectionStyle() : field.SpeedStyle();
    if (direction)
        field.SetDirectionStyle(style);
    else
        field.SetSpeedStyle(style);
    if (style != old)
        Rebuild();
}

void SaveSpeed(THMIWidgetAnimation &field, TPropertyEdit &edit)
{
    // Unlike the clamped numbers, a speed out of range is refused: "70000" leaves the old value. A
    // text that is no number stands for 5 and is stored.
    const int n = TextToIntDef(edit.Text(), 5);
    if (n < 1 || n > 65535)
        return edit.Refuse(_("Valid values between 1 and 65535"));
    edit.SetText(QString::number(n));
    field.SetSpeedValue(n);
}

// The animation's variables, a direct address upper-cased (the text's only
// while the text comes from a variable); false for another key.
bool SaveAnimationVariable(THMIWidgetAnimation &field, TPropertyEdit &edit)
{
    using TSetter = void (THMIWidgetAnimation::*)(const QString &);
    // Maps each variable's key to its setter; a further variable item needs a row here, or its
    // edits fall through to the other steps.
    static const std::pair<const char *, TSetter> setters[] = {
        {"statusVariable", &THMIWidgetAnimation::SetStatusVariable},
        {"enableVariable", &THMIWidgetAnimation::SetEnableVariable},
        {"directionVariable", &THMIWidgetAnimation::SetDirectionVariable},
        {"speedVariable", &THMIWidgetAnimation::SetSpeedVariable},
        {"textVariable", &THMIWidgetAnimation::SetTextVariable},
    };
    for (const auto &[key, setter] : setters) {
        if (!edit.Is(key))
            continue;
        // The item's text is changed before the setter reads it, so the item and the field hold
        // the same name.
        if (!edit.Is("textVariable") || field.TextStyle() == patVariable)
            edit.SetText(UpperWhenDirect(edit.Text()));
        (field.*setter)(edit.Text());
        return true;
    }
    return false;
}

void SaveAnimation(THMIWidgetAnimation &field, TPropertyEdit &edit)
{
    if (SaveAnimationVariable(field, edit))
        return;
    if (edit.Is("textStyle") || edit.Is("directionStyle") || edit.Is("speedStyle"))
        SaveAnimationStyle(field, edit);
    else if (edit.Is("textValue")) {
        // Accents are removed before storing, and the item is given the same text so that it shows
        // what the field holds.
        edit.SetText(RemoveAccents(edit.Text()));
        field.SetTextValue(edit.Text());
    } else if (edit.Is("directionValue"))
        field.SetDirectionValue(TextToAnimationDirection(edit.Text()));
    else if (edit.Is("speedValue"))
        SaveSpeed(field, edit);
}

void SaveOtherKinds(THMIWidget &widget, TPropertyEdit &edit)
{
    const QString &text = edit.Text();
    if (auto *bargraph = dynamic_cast<THMIWidgetBargraph *>(&widget)) {
        if (edit.Is("bargraphMin"))
            bargraph->SetMin(text);
        else if (edit.Is("bargraphMax"))
            bargraph->SetMax(text);
        else if (edit.Is("bargraphStyle"))
            bargraph->SetStyle(THMIWidgetBargraph::StringToStyle(text));
        // Ends here for any key, since a bargraph is none of the kinds below.
        return;
    }
    if (auto *selector = dynamic_cast<THMIWidgetSelector *>(&widget); selector && edit.Is("positions"))
        selector->SetPositions(Clamped(edit, 4, 1, 9));
    else if (auto *onOff = dynamic_cast<THMIWidgetOnOff *>(&widget)) {
        if (edit.Is("textOn"))
            onOff->SetTextOn(text);
        else if (edit.Is("textOff"))
            onOff->SetTextOff(text);
    } else if (auto *strings = dynamic_cast<THMIWidgetStrings *>(&widget); strings && edit.Is("stringsStyle"))
        strings->SetStyle(THMIWidgetStrings::StringToStyle(text));
    else if (auto *animation = dynamic_cast<THMIWidgetAnimation *>(&widget))
        SaveAnimation(*animation, edit);
}

void SaveKindItem(THMIWidget &widget, TPropertyEdit &edit)
{
    // Description and size are shared between kinds and come first; that is why SaveTextField and
    // SaveOtherKinds have no branch for them.
    if (edit.Is("description"))
        widget.SetDescription(edit.Text());
    else if (edit.Is("size"))
        SaveSize(widget, edit);
    else if (auto *text = dynamic_cast<THMIWidgetText *>(&widget))
        SaveTextField(*text, edit);
    else
        SaveOtherKinds(widget, edit);
}

} // namespace

void SaveScreenWidgetProperties(THMIWidget &widget, TPropertyEdit &edit)
{
    if (!SavePlace(widget, edit))
        SaveKindItem(widget, edit);
    // A refused edit neither marks the field modified nor touches the tree. The node is renamed
    // only after storing, because its text is made from the field's current values.
    if (!edit.Accepted())
        return;
    widget.SetModified();
    RenameScreenWidgetNode(widget);
}
