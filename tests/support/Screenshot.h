#pragma once

#include <QString>

class QImage;

namespace K7Test {

// Saves a picture for people to look at into K7_SCREENSHOTS (the build
// folder's screenshots/ under CTest) and names it in the log; returns the
// file, or an empty string when it could not be written.
QString SaveScreenshot(const QImage &shot, const QString &name);

} // namespace K7Test
