#pragma once

// Set when the project's controller family changed: the next save writes
// every document, and loading the family's libraries clears it.
bool FamilyChanged();
void SetFamilyChanged(bool changed);
