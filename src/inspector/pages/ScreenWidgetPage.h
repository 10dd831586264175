#pragma once

class THMIWidget;
class TPropertyEdit;
class TPropertyItem;
class TPropertyPage;

// The page of a field of an operator-panel screen: position, variable and
// description, then the items of its kind (a text field's by the type of
// its variable).
void BuildScreenWidgetProperties(THMIWidget &widget, TPropertyPage &page);
// Stores an edited field item. Numbers are clamped instead of refused, and
// sizes and positions are adjusted so that the field stays on the display;
// the item shows what was stored. Edits that change which items exist have
// the page rebuilt.
void SaveScreenWidgetProperties(THMIWidget &widget, TPropertyEdit &edit);
// The "Strings" button of a strings field: the strings editor edits the
// list; on OK the item shows its first line.
void ExecuteScreenWidgetItem(THMIWidget &widget, TPropertyItem &item);
// The field's node in the project tree shows the field's preview.
void RenameScreenWidgetNode(THMIWidget &widget);
