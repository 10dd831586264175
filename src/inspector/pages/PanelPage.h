#pragma once

#include <QString>

class TDevice;
class THMI;
class TPropertyEdit;
class TPropertyItem;
class TPropertyPage;

// The operator-panel settings of a panel device, or of a CPU with a built-in
// panel: language, recipes, navigation, alarms, key targets and passwords,
// and, while a panel editor is open, its display's contrast. They are the
// controller's panel object, never device metadata.

// Appends the panel categories to the page.
void BuildHMIProperties(TDevice &device, TPropertyPage &page, bool readOnly);
// Stores an edited panel item. True when the item is a panel item, refused
// ones included, so that none reaches the device metadata. Refused or not,
// the panel is marked modified whenever the controller has one.
bool SaveHMIProperties(TDevice &device, TPropertyEdit &edit);
// Refuses a password that is longer than 8 characters or holds a character
// other than 0-9 and A-F by throwing K7Exception; the empty text passes.
void ValidateHMIPassword(const QString &text, TPropertyEdit &edit);
// The contrast slider moving: the open editor's display follows at once.
void ChangeHMIContrast(const TPropertyItem &item, const QString &text);
// The panel of the device's controller, or nullptr.
THMI *GetCurrentHMI(const TDevice &device);
