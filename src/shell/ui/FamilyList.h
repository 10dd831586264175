#pragma once

#include <vector>

class QListWidget;
class TControllerFamily;

// A list of controller families as the project dialogs show it: one entry
// per family, showing its ShowName.
void FillFamilyList(QListWidget &list, const std::vector<const TControllerFamily *> &families);
// The family of the list's current entry, or nullptr.
const TControllerFamily *FamilyAt(const QListWidget &list, const std::vector<const TControllerFamily *> &families);
