#pragma once

struct TTreeCommand;

// "Master Mode", "New Frame" and "Paste" of a port's frameset, and
// "Delete", "Copy" and "Paste" of its frames. False for another entry.
bool RunAccessPathCommand(const TTreeCommand &command);

// "New Frame" of the recipes folder and "Delete" of a recipe frame. False
// for another entry.
bool RunRecipeCommand(const TTreeCommand &command);
