#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

class QSvgRenderer;

// The drawing at size x size pixels on a transparent ground: how every
// picture of the workbench is drawn, on whatever thread.
QImage DrawPicture(QSvgRenderer &drawing, int size);

// The workbench's pictures drawn at one size on a thread of their own while
// the start builds the window: its tool bars and its project tree then take
// them drawn instead of reading and drawing each file on the window's
// thread. A picture the window asks for before the thread came to it is
// left to the window. For the lifetime of the object, of which there is one
// at a time; the pictures not taken go with it.
class TIconsAhead {
public:
    // Draws the SVG files of the folders, listed on the thread too.
    TIconsAhead(const QStringList &folders, int size);
    ~TIconsAhead();
    TIconsAhead(const TIconsAhead &) = delete;
    TIconsAhead &operator=(const TIconsAhead &) = delete;

    // The file's picture drawn ahead at `size`, once: a null image when the
    // file is no drawing; nothing when it was not drawn ahead at that size.
    static std::optional<QImage> Take(const QString &file, int size);
    // Whether the thread went through every file.
    static bool Done();
};
