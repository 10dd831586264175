#pragma once

class QDomElement;
class TArchive;
class TController;
class TProject;

// The project document "project.xml": the project's controllers, each with
// the entries its parts are stored under, and the reading and writing of
// those parts.
namespace ProjectDocument {

// The entry of the project document.
extern const char *const EntryName;

// Writes the part documents that need writing (all of them while the
// save-everything flag is on) and, when the project is modified, the
// project document, which clears the project's modified switch. Renamed
// controllers take their entries along.
void GetAsXmlStream(TProject &project, TArchive &archive);

// Reads one `controller` element with its parts from the archive; nullptr
// when the element names no family or one the catalog lacks (the latter
// reported in the message window). A part that fails raises K7Exception
// with the damaged-project message.
TController *AddController(TProject &project, const QDomElement &element, TArchive &archive);

} // namespace ProjectDocument
