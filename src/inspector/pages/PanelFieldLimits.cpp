/*
 * Works out how wide a panel field may be and shifts it left when a new size would cross the last
 * column. The limit comes from the field's variable, looked up in the global data block of the
 * screen's controller, or from the display when no elementary variable is found.
 */
#include "inspector/pages/PanelFieldLimits.h"

#include "hardware/panel/HMIScreen.h"
#include "hardware/panel/HMIWidgetText.h"
#include "hardware/panel/PanelDisplay.h"
#include "inspector/pages/ScreenPage.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECDataTypes.h"
#include "model/iec/IECReference.h"
#include "project/controller/Controller.h"

#include <algorithm>

namespace PanelFieldLimits {

namespace {

const int NoDisplayColumns = 20;
const int OtherTypeLimit = 15;

} // namespace

TFieldVariable VariableOf(const THMIWidget &widget)
{
    return VariableOf(widget, widget.Variable());
}

TFieldVariable VariableOf(const THMIWidget &widget, const QString &name)
{
    TFieldVariable result;
    const TController *controller = widget.ParentScreen() ? ControllerOfScreen(*widget.ParentScreen()) : nullptr;
    if (!controller || !controller->GlobalDB() || name.isEmpty())
        return result;
    // The lookup uses the upper-case name, so motor and MOTOR ask for the same variable.
    const TIECReference *variable = controller->GlobalDB()->FindVariable(name.toUpper());
    const TIECDataType *type = variable ? variable->DataType() : nullptr;
    if (!type || type->Kind != dtkElementary)
        return result;
    result.Type = type->Name.toUpper();
    // The size counts 4 more than the declared length: a size of 24 gives 20, and a size below 4
    // gives 0 instead of a negative length.
    if (variable->IsString())
        result.StringLength = std::max(0, int(variable->Size()) - 4);
    return result;
}

int NumberTypeLimit(const QString &type)
{
    // The integer limits are the longest decimal forms, sign included: -32768 takes 6 characters,
    // 65535 takes 5 and -2147483648 takes 11.
    static const std::pair<const char *, int> limits[] = {{"INT", 6},    {"UINT", 5},  {"DINT", 11},
                                                          {"UDINT", 10}, {"REAL", 14}, {"BYTE", 3}};
    for (const auto &[name, limit] : limits)
        if (type == QLatin1String(name))
            return limit;
    return 0;
}

int SizeLimit(const THMIWidget &widget)
{
    const IPanelDisplay *display = widget.GetDisplay();
    const int columns = display ? display->Columns() : NoDisplayColumns;
    if (!dynamic_cast<const THMIWidgetText *>(&widget))
        return columns;
    const TFieldVariable variable = VariableOf(widget);
    if (variable.Type.isEmpty())
        return columns;
    if (variable.Type == QLatin1String("STRING"))
        return std::min(variable.StringLength, widget.GetMaxColumn());
    const int limit = NumberTypeLimit(variable.Type);
    return limit > 0 ? limit : OtherTypeLimit;
}

int FittingColumn(int column, int size, int columns)
{
    // Columns count from 1, so a field covers column to column + size - 1. Size 5 at column 18 of
    // 20 would end on 22 and moves to 16; size 25 gives -4, which is raised to 1.
    if (column + size - 1 > columns)
        column = columns - size + 1;
    return std::max(1, column);
}

void ApplySize(THMIWidget &widget, int size)
{
    widget.SetSize(size);
    const int column = FittingColumn(widget.Column(), size, widget.GetMaxColumn());
    if (column != widget.Column())
        widget.SetColumn(column);
}

} // namespace PanelFieldLimits
