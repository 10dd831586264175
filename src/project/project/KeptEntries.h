#pragma once

class TArchive;
class TProject;

// After an opening: names in the message window, one line each, the
// entries of the project file that the opening kept without reading them:
// names that are no plain file names (paths, absolute names), a name stored
// a second time, and entries that no part of the project read or knows.
// The entries stay in the file as they are; entries of what the opening
// already reported as unread (a controller left out, a damaged part) are
// not named again.
void ReportKeptEntries(const TProject &project, TArchive &archive);
