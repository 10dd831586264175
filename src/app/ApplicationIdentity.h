#pragma once

// Names the application and its version. No display name: the platform
// would append it to every window title, and the main window's caption
// ("Brun K7 Soft - <file>") already carries the program's name.
void SetApplicationIdentity();
