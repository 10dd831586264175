#pragma once

class TController;
class THMIScreen;
class TPropertyEdit;
class TPropertyPage;

// The page of an operator-panel screen: number, name, security level, the
// S-key targets, its own targets of the F keys that the panel hands to
// navigation, description and navigation style. Nothing while the
// controller has no panel.
void BuildScreenProperties(THMIScreen &screen, TPropertyPage &page);
// Stores an edited screen item; a name goes through the project's rename,
// which rewrites every reference to the old name.
void SaveScreenProperties(THMIScreen &screen, TPropertyEdit &edit);

// The controller whose panel holds the screen; the current controller when
// no controller of the open project does.
TController *ControllerOfScreen(const THMIScreen &screen);
