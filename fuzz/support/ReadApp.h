#pragma once

class TArchive;
class TController;
class TProject;

namespace K7Fuzz {

// Reads the controller's application from the archive as opening does: the
// application document, its POUs with their variables and rungs, then the
// check of the blocks they call.
void ReadApp(TProject &project, TController &controller, TArchive &archive);

} // namespace K7Fuzz
