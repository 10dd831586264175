#pragma once

// What the next save writes beyond the modified parts. The flags live below
// every part that reads or sets them, so the parts need no project to ask.

// Set while a save writes every part of the project, modified or not.
bool SaveEverything();
void SetSaveEverything(bool value);

// Set when reading gave a function-block box a new GUID because it had
// none: the next save writes the POUs' instances and code again.
bool RepairedGuid();
void SetRepairedGuid(bool value);

// Set when the project's controller family changed: the next save writes
// every document, and loading the family's libraries clears it.
bool FamilyChanged();
void SetFamilyChanged(bool changed);
