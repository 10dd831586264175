/*
 * Builds and saves the property pages of a trend graph and of its pens. Each builder gives its
 * items a key, and the matching saver picks the field or setter by that key. Numbers and colours
 * go through shared helpers that write their target only after the text has been parsed and, for
 * numbers, found within limits. Graph fields are written directly and followed by SetGraphData,
 * while a pen's variable, colour and switch go through its setters.
 */
#include "inspector/pages/GraphPages.h"

#include "comm/graphs/GraphData.h"
#include "comm/graphs/GraphItem.h"
#include "comm/graphs/Graphs.h"
#include "inspector/grid/PropertyEdit.h"
#include "inspector/grid/ValueLists.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReference.h"
#include "model/services/EnumTexts.h"
#include "model/services/ProjectTree.h"
#include "model/settings/Color.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

namespace {

// The two kinds of refusal are kept apart because SaveGraphProperties returns early only for a
// text that is no number.
enum TNumberCheck { ncStored, ncOutOfRange, ncNotANumber };

// Stores the number if it lies in [low, high], both ends included. For the window period, with
// limits 1 and 360, "360" is stored, while "400" is refused with a message naming both limits and
// the old period stays.
TNumberCheck SaveNumber(int &target, int low, int high, TPropertyEdit &edit)
{
    int value = 0;
    if (!TextToInt(edit.Text(), value)) {
        edit.Refuse(Format(_("%s is not a valid value"), {edit.Text()}));
        return ncNotANumber;
    }
    if (value < low || value > high) {
        edit.Refuse(Format(_("Valid quantities between %d and %d"), {low, high}));
        return ncOutOfRange;
    }
    target = value;
    return ncStored;
}

// An empty colour text is white; a text that is neither a colour name nor
// a number is refused and stores nothing.
bool SaveColor(int &target, TPropertyEdit &edit)
{
    // The edit itself is changed, so the item shows the name of white and the text then takes the
    // same path as a typed colour.
    if (edit.Text().isEmpty())
        edit.SetText(ColorToString(clWhite));
    TColor color = 0;
    if (!StringToColor(edit.Text(), color)) {
        edit.Refuse(Format(_("%s is not a valid value"), {edit.Text()}));
        return false;
    }
    target = int(color);
    return true;
}

} // namespace

void BuildGraphProperties(TGraphData &graph, TPropertyPage &page)
{
    // The keys given here are the ones SaveGraphProperties compares with, so a renamed key has to
    // change in both places.
    TPropertyCategory &general = page.Add(_("General"));
    general.Add(TPropertyItemKind::Text, _("Max Y Scale"), QString::number(graph.Maxy), QStringLiteral("maxy"));
    general.Add(TPropertyItemKind::Text, _("Min Y Scale"), QString::number(graph.Miny), QStringLiteral("miny"));
    general.Add(TPropertyItemKind::Text, _("Window Period(s)"), QString::number(graph.Interval),
                QStringLiteral("interval"));
    general.Add(TPropertyItemKind::Color, _("BackGround Color"), ColorToString(TColor(graph.BackgroundColor)),
                QStringLiteral("BackGroundColor"));
    general.Add(TPropertyItemKind::Color, _("Grid Color"), ColorToString(TColor(graph.GridColor)),
                QStringLiteral("GridColor"));
    general.Add(TPropertyItemKind::List, _("Enabled Grid"), BoolToText(graph.EnableGrid), QStringLiteral("enabled"))
        .SetLines(FillBoolean());
}

void SaveGraphProperties(TGraphData &graph, TPropertyEdit &edit)
{
    // Colour and switch edits leave this at ncStored, so they go on to the update at the end.
    TNumberCheck number = ncStored;
    if (edit.Is("maxy"))
        number = SaveNumber(graph.Maxy, -200000, 200000, edit);
    else if (edit.Is("miny"))
        number = SaveNumber(graph.Miny, -200000, 200000, edit);
    else if (edit.Is("interval"))
        number = SaveNumber(graph.Interval, 1, 360, edit);
    else if (edit.Is("BackGroundColor"))
        SaveColor(graph.BackgroundColor, edit);
    else if (edit.Is("GridColor"))
        SaveColor(graph.GridColor, edit);
    else if (edit.Is("enabled"))
        graph.EnableGrid = ItemTextIsTrue(edit.Text());
    if (number == ncNotANumber)
        return;
    // The graph takes over its settings only after the field has been written, so this call must
    // stay behind the branches above.
    graph.SetGraphData();
    graph.SetModified(true);
}

void BuildGraphItemProperties(TGraphItem &pen, TPropertyPage &page)
{
    TPropertyCategory &general = page.Add(_("General"));
    general.Add(TPropertyItemKind::Text, _("Name"), pen.Name, QStringLiteral("name"));
    general.Add(TPropertyItemKind::Text, _("Variable"), pen.VariableName(), QStringLiteral("variable"));
    general.Add(TPropertyItemKind::Color, _("Color"), ColorToString(TColor(pen.PenColor())), QStringLiteral("color"));
    general.Add(TPropertyItemKind::List, _("Enabled"), BoolToText(pen.Enabled()), QStringLiteral("enabled"))
        .SetLines(FillBoolean());
}

void SaveGraphItemProperties(TGraphItem &pen, TPropertyEdit &edit)
{
    if (edit.Is("name")) {
        pen.Name = edit.Text();
        // The tree node is found by the pen's address and renamed along with it, if there is a
        // project tree.
        if (IProjectTree *tree = ProjectTree())
            tree->RenameNode(&pen, pen.Name);
    } else if (edit.Is("variable")) {
        // The name is brought to its final form in steps: a direct address is upper-cased, then
        // the pen turns the text into the form it stores. The result goes back into the edit, so
        // the check, the pen and the item all use the same name.
        if (edit.Text().startsWith(QLatin1Char('%')))
            edit.SetText(edit.Text().toUpper());
        edit.SetText(pen.StoredName(edit.Text()));
        // Only a warning: the pen keeps the name and plots nothing.
        if (!pen.ValidateVariable(edit.Text()))
            Dialogs().ShowMessage(_("Invalid variable") + QStringLiteral("\r\n") +
                                  _("A pen plots a global variable, or a program's own variable named "
                                    "<program>.<variable>."));
        pen.SetVariableName(edit.Text());
    } else if (edit.Is("color")) {
        // The colour is reached through a getter and a setter, so SaveColor works on a local copy.
        // A refused colour returns before the setter, and the pen is not marked modified.
        int color = pen.PenColor();
        if (!SaveColor(color, edit))
            return;
        pen.SetPenColor(color);
    } else if (edit.Is("enabled")) {
        pen.SetEnabled(ItemTextIsTrue(edit.Text()));
    } else {
        // A key that belongs to no pen setting must not mark the pen modified.
        return;
    }
    pen.SetModified(true);
}
