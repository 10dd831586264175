#pragma once

class TIniFile;

// Writes config.ini (or another settings file) and tells the user what was
// not kept: the whole file when it cannot be written, else the values the
// file refused to hold. True when the file was written.
bool SaveSettingsFile(const TIniFile &ini);
