#pragma once

#include <QColor>
#include <QString>
#include <cstdint>

// A colour as the settings files write it: 0x00BBGGRR (blue in the high
// byte, red in the low byte). System colours are 0xFF000000 plus the index
// of the system colour; clNone and clDefault have values of their own.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clSystemColor = 0xFF000000;

// Reads a colour name ("clTeal") or a number ("$00FF9900", "0x..", decimal);
// false, with the colour unchanged, when the text is neither.
bool StringToColor(const QString &text, TColor &color);
// The colour's name when it has one, else "$" and eight hexadecimal digits.
QString ColorToString(TColor color);
// The colour to paint with; a system colour takes the application palette's.
QColor ToQColor(TColor color);
