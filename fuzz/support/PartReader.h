#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class TArchive;
class TController;
class TProject;

namespace K7Fuzz {

// Reads one part document of a controller as opening a project does: the
// input becomes the entry (`Controller1.tasks.xml`) of the example project's
// archive (kept open for the whole run, so the entries the part refers to
// are there), and `read` runs on a fresh controller of the example's first
// family, named Controller1, in a project kept for the whole run. The part's own messages
// and K7Exceptions are what a damaged document may give.
using TReadPart = std::function<void(TProject &project, TController &controller, TArchive &archive,
                                     const QString &entry, const QByteArray &document)>;
void ReadPart(const QString &entry, const QByteArray &document, const TReadPart &read);

} // namespace K7Fuzz
