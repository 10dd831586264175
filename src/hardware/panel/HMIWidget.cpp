/*
 * Implements what all kinds of panel field share: position, width, variable, storage and the link
 * to the editor control. A kind supplies its preview text and its own elements through virtual
 * methods, which AdjustVisual, GetAsXmlStream and SetFromXmlStream call at fixed points. The
 * control is optional; the field's data can be read, changed and stored without it. Changes climb
 * from the field through its parent screen to the screen list, which holds the modified flag.
 * CreateHMIWidget turns a stored class name back into an object.
 */
#include "hardware/panel/HMIWidget.h"

#include "hardware/panel/HMIScreen.h"
#include "hardware/panel/HMIScreens.h"
#include "hardware/panel/HMIWidgetAnimation.h"
#include "hardware/panel/HMIWidgetBargraph.h"
#include "hardware/panel/HMIWidgetOnOff.h"
#include "hardware/panel/HMIWidgetSelector.h"
#include "hardware/panel/HMIWidgetStrings.h"
#include "hardware/panel/HMIWidgetText.h"
#include "hardware/panel/PanelDisplay.h"
#include "hardware/panel/PanelServices.h"
#include "hardware/panel/PanelXml.h"

using namespace PanelXml;

namespace {

const int DefaultColumns = 20;
const int DefaultRows = 4;

// The elements of the base, then those of each kind.
constexpr QLatin1StringView FieldNameTable[] = {
    QLatin1StringView("column"), QLatin1StringView("row"), QLatin1StringView("variable"),
    QLatin1StringView("description"), QLatin1StringView("size"), QLatin1StringView("type"),
    // text
    QLatin1StringView("precision"), QLatin1StringView("min"), QLatin1StringView("max"), QLatin1StringView("editable"),
    QLatin1StringView("displayMask"), QLatin1StringView("notation"), QLatin1StringView("password"),
    // bar graph (min, max too)
    QLatin1StringView("style"),
    // strings (style too)
    QLatin1StringView("qty"), QLatin1StringView("strings"),
    // selector
    QLatin1StringView("positions"),
    // on/off
    QLatin1StringView("text"), QLatin1StringView("textOn"), QLatin1StringView("textOff"),
    // animation
    QLatin1StringView("enable"), QLatin1StringView("status"), QLatin1StringView("textStyle"),
    QLatin1StringView("textValue"), QLatin1StringView("textVariable"), QLatin1StringView("directionStyle"),
    QLatin1StringView("directionValue"), QLatin1StringView("directionVariable"), QLatin1StringView("speedStyle"),
    QLatin1StringView("speedValue"), QLatin1StringView("speedVariable")};

} // namespace

THMIWidget::THMIWidget(int size) : FSize(size)
{
}

THMIWidget::~THMIWidget() = default;

// The field owns the control and the caller only borrows it; a second call replaces the earlier
// control, and ReleaseControl ends it.
IPanelFieldControl *THMIWidget::InstanciateControl(IPanelDisplay *display)
{
    if (!display)
        return nullptr;
    // Comes first because a kind may change FSize here, and the new control takes its columns from
    // it.
    SizeForControl();
    FControl = display->CreateFieldControl(this);
    FControl->SetColumns(FSize);
    AdjustVisual();
    return FControl.get();
}

QString THMIWidget::AdjustVisual()
{
    const QString text = Preview();
    if (FControl) {
        // Only the control takes the preview's length; FSize, and so the stored size, stays as it
        // is.
        if (WidensToPreview())
            FControl->SetColumns(int(text.size()));
        FControl->SetText(text);
        FControl->MoveTo(FColumn, FRow);
    }
    return text;
}

// The names written here have to match those read in SetFromXmlStream. The type is written but not
// read back there, because the object already has its kind by then.
void THMIWidget::GetAsXmlStream(TXmlWriter &writer) const
{
    writer.Integer(u"column", FColumn);
    writer.Integer(u"row", FRow);
    writer.Text(u"variable", FVariable);
    writer.Text(u"description", FDescription);
    writer.Integer(u"size", FSize);
    writer.Text(u"type", ClassToString());
    WriteOwn(writer);
}

// Each value is taken over only when its read succeeds; otherwise the field keeps what it had,
// such as the constructor's default.
void THMIWidget::SetFromXmlStream(const TXmlRecord &record)
{
    int number = 0;
    QString text;
    if (ReadInteger(record, QLatin1StringView("column"), number))
        SetColumn(number);
    if (ReadInteger(record, QLatin1StringView("row"), number))
        SetRow(number);
    if (ChildText(record, QLatin1StringView("variable"), text))
        SetVariable(text);
    if (ChildText(record, QLatin1StringView("description"), text))
        FDescription = text;
    if (ReadInteger(record, QLatin1StringView("size"), number))
        SetSize(number);
    ReadOwn(record);
    // Covers the description, the size and the kind's own values, which are stored without marking
    // anything.
    SetModified();
}

// One list serves all kinds, so a new element read by any kind needs its name in the table too.
TXmlRecord::TNames THMIWidget::FieldNames()
{
    return FieldNameTable;
}

void THMIWidget::ReplaceVariable(const QString &oldName, const QString &newName)
{
    ReplaceName(FVariable, oldName, newName);
}

// The whole name has to match: renaming "Level" also catches "LEVEL" but leaves "LEVEL2" alone.
bool THMIWidget::ReplaceName(QString &name, const QString &oldName, const QString &newName)
{
    if (name.compare(oldName, Qt::CaseInsensitive) != 0)
        return false;
    name = newName.toUpper();
    SetModified();
    return true;
}

// A control text of "AB", a line break and "CD" gives "AB"; a carriage return before the break is
// dropped.
QString THMIWidget::ToString()
{
    if (FControl)
        return FControl->Text().section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
    return AdjustVisual();
}

void THMIWidget::SetSize(int size)
{
    FSize = size;
    if (FControl)
        FControl->SetColumns(size);
}

// The mark is remembered even when there is no control to show it.
void THMIWidget::SetMarked(bool marked)
{
    FMarked = marked;
    if (FControl) {
        FControl->SetSelected(marked);
        FControl->Repaint();
    }
}

void THMIWidget::ReleaseControl()
{
    FControl.reset();
}

// A field without a parent screen, or whose screen has no list, changes silently.
void THMIWidget::SetModified(bool)
{
    if (FParentScreen && FParentScreen->Screens())
        FParentScreen->Screens()->SetModified(true);
}

void THMIWidget::Position(int column, int row)
{
    if (!FControl)
        return;
    // Compared before the new cell is stored, so putting a field back on its own cell does not
    // mark the project. SetColumn and SetRow would mark it in any case.
    if (column != FColumn || row != FRow)
        SetModified();
    FColumn = column;
    FRow = row;
    FControl->MoveTo(column, row);
    Refresh();
}

// Raises the control before repainting it, so a field just moved is drawn above those it overlaps.
void THMIWidget::Refresh()
{
    if (!FControl)
        return;
    FControl->BringToFront();
    FControl->Repaint();
}

IPanelDisplay *THMIWidget::GetDisplay() const
{
    return FParentScreen && FParentScreen->Screens() ? FParentScreen->Screens()->Display() : nullptr;
}

int THMIWidget::GetMaxColumn() const
{
    if (const IPanelDisplay *display = GetDisplay())
        return display->Columns();
    // The controller is asked only while no display is attached; the constant applies when it
    // reports no columns.
    return PanelServices().CurrentPanelColumns().value_or(DefaultColumns);
}

int THMIWidget::GetMaxRow() const
{
    if (const IPanelDisplay *display = GetDisplay())
        return display->Rows();
    return DefaultRows;
}

// Accepts exactly the text that ClassToString writes as the type, including its case. The caller
// owns the result, has to check for nullptr and still has to set the parent screen. A new kind
// needs its own branch here.
std::unique_ptr<THMIWidget> CreateHMIWidget(const QString &className)
{
    if (className == QLatin1String(THMIWidgetText::ClassName))
        return std::make_unique<THMIWidgetText>();
    if (className == QLatin1String(THMIWidgetBargraph::ClassName))
        return std::make_unique<THMIWidgetBargraph>();
    if (className == QLatin1String(THMIWidgetStrings::ClassName))
        return std::make_unique<THMIWidgetStrings>();
    if (className == QLatin1String(THMIWidgetSelector::ClassName))
        return std::make_unique<THMIWidgetSelector>();
    if (className == QLatin1String(THMIWidgetOnOff::ClassName))
        return std::make_unique<THMIWidgetOnOff>();
    if (className == QLatin1String(THMIWidgetAnimation::ClassName))
        return std::make_unique<THMIWidgetAnimation>();
    return nullptr;
}
