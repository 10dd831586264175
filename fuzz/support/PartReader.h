#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class TArchive;
class TController;
class TProject;

namespace K7Fuzz {

// How a part target reads its input: `read` gets the project, the
// controller Controller1, the archive whose entry `entry` now holds the
// input, the entry's name and the input. The part's own messages and
// K7Exceptions are what a damaged document may give.
using TReadPart = std::function<void(TProject &project, TController &controller, TArchive &archive,
                                     const QString &entry, const QByteArray &document)>;

// For the parts that fill the controller they are read into (the
// application with its POUs, the global data block, the hardware): a fresh
// controller per input, named Controller1, of the family of a small
// project, in a project kept for the run. The archive is that small project
// (one controller, a program of one rung, an empty function block), saved
// once and held open, so that reading the input reads nothing else of size.
// `prepare` runs on the controller before the input is read.
void ReadPart(const QString &entry, const QByteArray &document, const TReadPart &read,
              const TReadPart &prepare = nullptr);

// For the parts read into an object of their own (tasks, recipes, panel,
// screens, graphs, OPC, watch list, data types): the example project opened
// once, so that the controllers, programs and variables an input names are
// there; `read` makes the part's object, hosted by the example's
// Controller1, and reads it from the example's archive, held open, whose
// entry `entry` holds the input.
void ReadIntoExample(const QString &entry, const QByteArray &document, const TReadPart &read);

// Reads the hardware document into the controller's devices as opening
// does.
void ReadDevices(TProject &project, TController &controller, const QByteArray &document);

// The example's document `entry` as saved.
const QByteArray &ExampleDocument(const QString &entry);

} // namespace K7Fuzz
