#pragma once

#include <QImage>
#include <QStringView>
#include <cstddef>

// The pictures of the icons folder drawn at the grid's size when the
// program was built, compiled into it: the start shows its tool bars and
// its project tree without reading, parsing and drawing a file a picture.
// The build draws them from the same SVG files, with the same drawing, as
// the program would.

// The picture of the icons folder's file `name` ("ActionBuild.svg",
// "tree/04.svg") at `size` pixels, sharing the program's data; a null image
// when the build drew none for it at that size.
QImage PackedIcon(QStringView name, int size);

// One picture of the build's table, named by its file under the icons
// folder; its pixels start at Offset in KPackedPixels. The table is sorted
// by name.
struct TPackedIcon {
    const char *Name;
    int Size;
    std::size_t Offset;
};

extern const TPackedIcon KPackedIcons[];
extern const std::size_t KPackedIconCount;
extern const unsigned char KPackedPixels[];
