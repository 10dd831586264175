#pragma once

#include <QString>

class THMIWidget;

// How wide a field of an operator-panel screen may be and where it fits,
// so that it always stays inside the display.
namespace PanelFieldLimits {

// The field's variable as its controller declares it: the elementary type
// name in upper case (empty when there is no such variable) and, for a
// STRING, its declared length.
struct TFieldVariable {
    QString Type;
    int StringLength = 0;
};
TFieldVariable VariableOf(const THMIWidget &widget);
// The same for a name the field's controller would resolve.
TFieldVariable VariableOf(const THMIWidget &widget, const QString &name);

// The widest a text field on a variable of that type shows a number: INT 6,
// UINT 5, DINT 11, UDINT 10, REAL 14, BYTE 3; 0 for the other types.
int NumberTypeLimit(const QString &type);
// The widest the field may be made: the display's columns (20 without an
// open editor); for a text field on a known variable its type's limit, a
// STRING's declared length but no more than the panel's columns, 15 for
// any other type.
int SizeLimit(const THMIWidget &widget);
// The column where a field of that size starts so that it ends on the last
// column at the latest; never before column 1.
int FittingColumn(int column, int size, int columns);
// Stores the size and moves the field left when it would run past the
// panel's last column.
void ApplySize(THMIWidget &widget, int size);

} // namespace PanelFieldLimits
