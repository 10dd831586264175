#pragma once

// Set while a save writes every part of the project, modified or not.
bool SaveEverything();
void SetSaveEverything(bool value);
