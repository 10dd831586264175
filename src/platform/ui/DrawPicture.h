#pragma once

#include <QImage>

class QSvgRenderer;

// The drawing at size x size pixels on a transparent ground: how every
// picture of the workbench is drawn, by the program and by the build that
// draws its pictures ahead.
QImage DrawPicture(QSvgRenderer &drawing, int size);
