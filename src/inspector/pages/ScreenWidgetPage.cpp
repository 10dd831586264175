/*
 * Lays out the property page of one field on a panel screen. BuildScreenWidgetProperties packs the
 * page, its General category and the read-only state into a TFieldContext, which is handed down to
 * the builders: GeneralItems adds what fields have in common, then KindItems chooses a builder by
 * the widget's dynamic type. Text fields branch once more by the type of their variable, and
 * building them can also change the field, since settings that don't suit that type are reset. The
 * last two functions serve the strings button and keep the field's node in the project tree up to
 * date.
 */
#include "inspector/pages/ScreenWidgetPage.h"

#include "hardware/panel/HMIScreen.h"
#include "hardware/panel/HMIWidgetAnimation.h"
#include "hardware/panel/HMIWidgetBargraph.h"
#include "hardware/panel/HMIWidgetOnOff.h"
#include "hardware/panel/HMIWidgetSelector.h"
#include "hardware/panel/HMIWidgetStrings.h"
#include "hardware/panel/HMIWidgetText.h"
#include "inspector/grid/PanelValueLists.h"
#include "inspector/grid/PropertyPage.h"
#include "inspector/grid/ValueLists.h"
#include "inspector/pages/PanelFieldLimits.h"
#include "inspector/pages/ScreenPage.h"
#include "inspector/pages/StringsEditor.h"
#include "model/services/EnumTexts.h"
#include "model/services/ProjectTree.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

namespace {

using PanelFieldLimits::TFieldVariable;

// What every builder of one field page reads.
struct TFieldContext {
    // The context only refers to the page and category, so it must not outlive the build call. Its
    // methods can be const and still add items, because they change the referred objects and not
    // the context.
    TPropertyPage &Page;
    TPropertyCategory &General;
    bool ReadOnly;

    TPropertyItem &Add(TPropertyCategory &category, TPropertyItemKind kind, const QString &caption,
                       const QString &value, const char *key) const
    {
        // Items of a field page are created here, which gives them the same read-only state. The
        // returned reference lets a caller override it afterwards, as the size and position items
        // do.
        return category.Add(kind, caption, value, QLatin1String(key)).SetReadOnly(ReadOnly);
    }
    TPropertyItem &Text(const QString &caption, const QString &value, const char *key) const
    {
        return Add(General, TPropertyItemKind::Text, caption, value, key);
    }
    TPropertyItem &List(const QString &caption, const QString &value, const char *key, const QStringList &lines) const
    {
        return Add(General, TPropertyItemKind::List, caption, value, key).SetLines(lines);
    }
    TPropertyItem &Flag(const QString &caption, bool value, const char *key) const
    {
        // A flag is a list of the two boolean texts; the save turns the chosen text back with
        // ItemTextIsTrue.
        return List(caption, BoolToText(value), key, FillBoolean());
    }
    TPropertyItem &Size(const THMIWidget &widget) const
    {
        return Text(_("Size"), QString::number(widget.Size()), "size");
    }
};

// The masks a field of a date or time type offers, the first taken by a
// field without one; none for the other types.
QStringList DisplayMasks(const QString &type)
{
    // The order matters: MaskTextItems takes the first entry as the default, so an empty mask on a
    // DATE_AND_TIME field becomes "dd/MM/yyyy hh:mm:ss".
    if (type == QLatin1String("DATE_AND_TIME"))
        return {"dd/MM/yyyy hh:mm:ss", "dd/MM/yy hh:mm:ss", "dd/MM/yyyy hh:mm", "dd/MM/yy hh:mm",
                "dd/MM/yyyy HH:mm:ss", "dd/MM/yy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yy HH:mm",
                "MM/dd/yyyy hh:mm:ss", "MM/dd/yy hh:mm:ss", "MM/dd/yyyy hh:mm", "MM/dd/yy hh:mm",
                "MM/dd/yyyy HH:mm:ss", "MM/dd/yy HH:mm:ss", "MM/dd/yyyy HH:mm", "MM/dd/yy HH:mm"};
    if (type == QLatin1String("DATE"))
        return {"dd/MM/yyyy", "dd-MM-yyyy", "dd.MM.yyyy", "dd/MM/yy", "dd-MM-yy", "dd.MM.yy",
                "MM/dd/yyyy", "MM-dd-yyyy", "MM.dd.yyyy", "MM/dd/yy", "MM-dd-yy", "MM.dd.yy"};
    if (type == QLatin1String("TIME_OF_DAY"))
        return {"HH:mm", "HH:mm:ss", "hh:mm", "hh:mm:ss", "HH", "hh", "mm", "ss"};
    if (type == QLatin1String("TIME"))
        return {"mmm", "ss:d", "ss:mmm", "mm:ss:mmm", "hh:mm:ss", "dd:hh:mm:ss"};
    // The empty list is also the signal by which TextItems treats the field as a number.
    return {};
}

// The page brings the field in line with its variable's type; a setting
// that already holds is not written again, so that showing a page never
// marks the project changed.
template <typename T>
void Settle(THMIWidgetText &field, T (THMIWidgetText::*get)() const, void (THMIWidgetText::*set)(T), T value)
{
    // T is deduced from the getter, the setter and the value together, so the value must have
    // exactly the setting's type: 0 for the precision, false for a flag.
    if ((field.*get)() != value)
        (field.*set)(value);
}

// A string field offers its size and nothing else of the text kind. Precision, password and
// editable are reset here because their items don't appear, and a value left from an earlier
// variable could not be seen or changed on the page.
void StringTextItems(const TFieldContext &c, THMIWidgetText &field)
{
    c.Size(field);
    Settle(field, &THMIWidgetText::Precision, &THMIWidgetText::SetPrecision, 0);
    Settle(field, &THMIWidgetText::Password, &THMIWidgetText::SetPassword, false);
    Settle(field, &THMIWidgetText::Editable, &THMIWidgetText::SetEditable, false);
}

void MaskTextItems(const TFieldContext &c, THMIWidgetText &field, const QStringList &masks)
{
    Settle(field, &THMIWidgetText::Password, &THMIWidgetText::SetPassword, false);
    // The list must not be empty, which TextItems checks before calling. The default is written
    // only while the mask is empty, so showing the page a second time changes nothing.
    if (field.DisplayMask().isEmpty())
        field.SetDisplayMask(masks.first());
    // No size item is offered, because saving a mask sets the size from the mask's length.
    c.List(_("Display Mask"), field.DisplayMask(), "displayMask", masks).SetFreeText();
}

void NumberTextItems(const TFieldContext &c, THMIWidgetText &field, const QString &type)
{
    const bool real = type == QLatin1String("REAL");
    // In notation the size of a REAL follows from the precision (3 gives a size of 4, see
    // SaveTextField), so it can't be edited by itself.
    c.Size(field).SetReadOnly(c.ReadOnly || (real && field.Notation()));
    const bool word = type == QLatin1String("WORD") || type == QLatin1String("DWORD");
    // This comes before Password() is asked below: once it is cleared for the other types, only a
    // WORD or DWORD field can lose its precision item to a password.
    if (!word)
        Settle(field, &THMIWidgetText::Password, &THMIWidgetText::SetPassword, false);
    if (field.Password())
        Settle(field, &THMIWidgetText::Precision, &THMIWidgetText::SetPrecision, 0);
    else
        c.Text(_("Precision"), QString::number(field.Precision()), "precision");
    if (word)
        c.Flag(_("IsPassword"), field.Password(), "isPassword");
    // The limits matter only for input; saving "editable" rebuilds the page so that they come and
    // go with it.
    if (field.Editable()) {
        c.Text(_("Min"), field.Min(), "min");
        c.Text(_("Max"), field.Max(), "max");
    }
    if (real)
        c.Flag(_("Cientific Notation"), field.Notation(), "notation");
}

void TextItems(const TFieldContext &c, THMIWidgetText &field)
{
    const TFieldVariable variable = PanelFieldLimits::VariableOf(field);
    // Leaving here also skips the Editable item at the end, which StringTextItems has just settled
    // to false.
    if (variable.Type == QLatin1String("STRING"))
        return StringTextItems(c, field);
    const QStringList masks = DisplayMasks(variable.Type);
    if (!masks.isEmpty())
        MaskTextItems(c, field, masks);
    else
        NumberTextItems(c, field, variable.Type);
    c.Flag(_("Editable"), field.Editable(), "editable");
}

void BargraphItems(const TFieldContext &c, THMIWidgetBargraph &field)
{
    c.Size(field);
    c.Text(_("Min"), field.Min(), "bargraphMin");
    c.Text(_("Max"), field.Max(), "bargraphMax");
    c.List(_("Style"), THMIWidgetBargraph::StyleToString(field.Style()), "bargraphStyle", FillBargraphStyles());
}

void StringsItems(const TFieldContext &c, THMIWidgetStrings &field)
{
    c.Size(field);
    // The button's edits don't pass through the save: ExecuteScreenWidgetItem answers to the key
    // "stringsList".
    c.Add(c.General, TPropertyItemKind::Button, _("Strings"), field.AdjustVisual(), "stringsList");
    c.List(_("Style"), THMIWidgetStrings::StyleToString(field.Style()), "stringsStyle", FillStringsStyles());
}

// One of the animation's parameters: its style, then its constant value or
// its variable.
void AnimationParameter(const TFieldContext &c, const QString &caption, TParamAnimationType style, const char *styleKey,
                        const std::function<void(TPropertyCategory &)> &constant, const QString &variable,
                        const char *variableKey)
{
    TPropertyCategory &category = c.Page.Add(caption);
    c.Add(category, TPropertyItemKind::List, _("Style"), ParamAnimationTypeToText(style), styleKey)
        .SetLines(FillParamAnimationTypes());
    // The callback runs only for patConstant; every other style shows the variable. As the set of
    // items hangs on the style, saving a changed style has to rebuild the page.
    if (style == patConstant)
        constant(category);
    else
        c.Add(category, TPropertyItemKind::Text, _("Variable"), variable, variableKey);
}

void AnimationItems(const TFieldContext &c, THMIWidgetAnimation &field)
{
    c.Size(field);
    c.Text(_("Enable Variable"), field.EnableVariable(), "enableVariable");
    c.Text(_("Status Variable"), field.StatusVariable(), "statusVariable");
    // The lambdas capture by reference, which holds because AnimationParameter calls them, if at
    // all, before it returns.
    AnimationParameter(
        c, _("Text"), field.TextStyle(), "textStyle",
        [&](TPropertyCategory &category) {
            c.Add(category, TPropertyItemKind::Text, _("Value"), field.TextValue(), "textValue");
        },
        field.TextVariable(), "textVariable");
    AnimationParameter(
        c, _("Direction"), field.DirectionStyle(), "directionStyle",
        [&](TPropertyCategory &category) {
            c.Add(category, TPropertyItemKind::List, _("Value"), AnimationDirectionToText(field.DirectionValue()),
                  "directionValue")
                .SetLines(FillAnimationDirections());
        },
        field.DirectionVariable(), "directionVariable");
    // The value counts steps of 100 ms, so 5 stands for half a second.
    AnimationParameter(
        c, _("Speed"), field.SpeedStyle(), "speedStyle",
        [&](TPropertyCategory &category) {
            c.Add(category, TPropertyItemKind::Text, _("Value (x 100ms)"), QString::number(field.SpeedValue()),
                  "speedValue");
        },
        field.SpeedVariable(), "speedVariable");
}

void GeneralItems(const TFieldContext &c, const THMIWidget &widget)
{
    // An on/off field keeps its column and row read-only even when the controller is offline. The
    // second SetReadOnly replaces the state that Add has set.
    const bool onOff = dynamic_cast<const THMIWidgetOnOff *>(&widget) != nullptr;
    c.Text(_("Column"), QString::number(widget.Column()), "column").SetReadOnly(c.ReadOnly || onOff);
    c.Text(_("Row"), QString::number(widget.Row()), "row").SetReadOnly(c.ReadOnly || onOff);
    // An animation has no single variable; AnimationItems offers its several ones under their own
    // keys.
    if (!dynamic_cast<const THMIWidgetAnimation *>(&widget))
        c.Text(_("Variable"), widget.Variable(), "variable");
    c.Text(_("Description"), widget.Description(), "description");
}

void KindItems(const TFieldContext &c, THMIWidget &widget)
{
    // A widget of none of these classes keeps just the general items.
    if (auto *text = dynamic_cast<THMIWidgetText *>(&widget))
        TextItems(c, *text);
    else if (auto *bargraph = dynamic_cast<THMIWidgetBargraph *>(&widget))
        BargraphItems(c, *bargraph);
    else if (auto *selector = dynamic_cast<THMIWidgetSelector *>(&widget))
        c.Text(_("Positions"), QString::number(selector->Positions()), "positions");
    else if (auto *onOff = dynamic_cast<THMIWidgetOnOff *>(&widget)) {
        c.Text(_("Text for True"), onOff->TextOn(), "textOn");
        c.Text(_("Text for False"), onOff->TextOff(), "textOff");
    } else if (auto *strings = dynamic_cast<THMIWidgetStrings *>(&widget))
        StringsItems(c, *strings);
    else if (auto *animation = dynamic_cast<THMIWidgetAnimation *>(&widget))
        AnimationItems(c, *animation);
}

} // namespace

void BuildScreenWidgetProperties(THMIWidget &widget, TPropertyPage &page)
{
    // A field without a parent screen has no controller to ask, and its items stay editable.
    const TController *controller = widget.ParentScreen() ? ControllerOfScreen(*widget.ParentScreen()) : nullptr;
    // General is added while the context is made, so it precedes the categories that an animation
    // adds for its parameters.
    const TFieldContext context{page, page.Add(_("General")), controller && controller->IsProgrammingOnline()};
    GeneralItems(context, widget);
    KindItems(context, widget);
}

void RenameScreenWidgetNode(THMIWidget &widget)
{
    // Without a project tree there is nothing to rename. Each '~' of the preview is replaced by
    // the character 0x81 before the text goes to the node.
    if (IProjectTree *tree = ProjectTree())
        tree->RenameNode(&widget, widget.AdjustVisual().replace(QLatin1Char('~'), QChar(0x81)));
}

void ExecuteScreenWidgetItem(THMIWidget &widget, TPropertyItem &item)
{
    auto *strings = dynamic_cast<THMIWidgetStrings *>(&widget);
    IStringsEditor *editor = StringsEditor();
    // Other widgets, other keys and a program without a strings editor are passed over silently.
    if (!strings || item.Key() != QLatin1String("stringsList") || !editor)
        return;
    // The editor works on a copy, so cancelling leaves the field's own list untouched.
    QStringList list = strings->StringList();
    if (!editor->Execute(list, strings->Size(), IStringsEditor::MaxRows))
        return;
    strings->SetStringList(list);
    // value(0) yields an empty text for an empty list, where indexing would be out of range.
    item.SetValue(list.value(0));
    RenameScreenWidgetNode(widget);
}
