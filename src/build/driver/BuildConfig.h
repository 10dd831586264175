#pragma once

class TController;

// The family's `build_config` key, read the way each place of the build
// tests it: as the text "1", as the text "2", or as a number (default 1).
bool BuildConfigIsText1(const TController &controller);
bool BuildConfigIsText2(const TController &controller);
int BuildConfigNumber(const TController &controller);
