#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

// The workbench's pictures: our own drawings on a 16-pixel grid, SVG files
// in the program folder's icons folder, named after what they stand for.
// At the grid's size they come drawn by the build (PackedIcons.h); other
// sizes, and files the build did not draw, are drawn from the file.
namespace Icons {

// The picture of an action, by the action's name; null when none is drawn.
QIcon OfAction(const QString &actionName);
// The picture of a project-tree icon index; null for an index without one.
QIcon OfTreeIndex(int index);
// The folders of the picture files: the actions', then the project tree's.
QStringList Folders();
// The size of the grid the pictures are drawn on, in pixels.
int GridSize();
// A square of the colour inside a grey frame, so that a colour as light as
// the list behind it still shows.
QIcon ColorSwatch(const QColor &color);

} // namespace Icons
