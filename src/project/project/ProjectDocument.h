#pragma once

#include "model/xml/XmlRecord.h"

#include <QByteArray>
#include <vector>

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
// project's save state says so) and, when the project is modified, the
// project document, which clears the project's modified switch. Renamed
// controllers take their entries along.
void GetAsXmlStream(TProject &project, TArchive &archive);

// One `controller` element: its fields and its `comm_interface`.
struct TControllerRecord {
    TXmlRecord Fields;
    TXmlRecord CommInterface;
    bool HasCommInterface = false;
};

// The document read: its fields and the `controller` children of its first
// `controllers`.
struct TProjectRecord {
    // The root is `project`; nothing else is read of another.
    bool IsProject = false;
    TXmlRecord Fields;
    std::vector<TControllerRecord> Controllers;
};

// Reads the document's text; text that is not a whole, well-formed document
// throws K7Exception with the parser's reason.
void Read(const QByteArray &xml, TProjectRecord &record);

// Reads one controller with its parts from the archive; nullptr when the
// element names no family or one the catalog lacks (the latter reported in
// the message window). A part that fails raises K7Exception with the
// damaged-project message.
TController *AddController(TProject &project, const TControllerRecord &element, TArchive &archive);

} // namespace ProjectDocument
