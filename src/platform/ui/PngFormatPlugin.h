#pragma once

// Reads the PNG files the program and Qt's style open by name with Qt's
// own PNG reader at once. Told to read a file named *.png, Qt first loads
// every image-format plug-in installed to ask each whether it reads PNG
// (none does), and the style reads its PNG pictures while the main window
// is made: mapping and relocating those libraries (JPEG, GIF, ICO, SVG and
// what they link) cost the start milliseconds of processor time for
// nothing. Registered, this reader claims the "png" key; it hands the
// file's bytes to Qt's PNG reader with the format given and format
// detection off, which asks no plug-in, so the pictures read exactly as
// before. Other formats load their plug-ins when first read, as ever. Call
// once before the application object.
void UseBuiltInPngReader();
