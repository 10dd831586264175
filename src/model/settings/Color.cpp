/*
 * Converts a colour between its stored number, the text of the settings files, the words people
 * read and a QColor to paint with. One table serves the names: StringToColor matches a text
 * against them, while ColorToString and ColorDisplayName look up a value and take the first entry
 * that has it. The order of the table therefore matters, also to PlainColors, which stops at
 * clNone. A colour without a name is written as a number, in blue-green-red order for the files
 * and in red-green-blue order for people.
 */
#include "model/settings/Color.h"

#include "model/settings/ColorNames.h"
#include "platform/IniFile.h"
#include "platform/Translate.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>

namespace {

struct TColorName {
    // Goes into the files, so after a rename StringToColor no longer knows the name in files saved
    // earlier.
    const char *name;
    TColor value;
    const char *readable; // as a person names it; translated when shown
};

// Plain colours first: a value that two names share is written with the first.
constexpr std::array<TColorName, 52> ColorNames{{
    {"clBlack", clBlack, N_("Black")},
    {"clMaroon", clMaroon, N_("Maroon")},
    {"clGreen", clGreen, N_("Green")},
    {"clOlive", clOlive, N_("Olive")},
    {"clNavy", clNavy, N_("Navy")},
    {"clPurple", clPurple, N_("Purple")},
    {"clTeal", clTeal, N_("Teal")},
    {"clGray", clGray, N_("Gray")},
    {"clSilver", clSilver, N_("Silver")},
    {"clRed", clRed, N_("Red")},
    {"clLime", clLime, N_("Lime")},
    {"clYellow", clYellow, N_("Yellow")},
    {"clBlue", clBlue, N_("Blue")},
    {"clFuchsia", clFuchsia, N_("Fuchsia")},
    {"clAqua", clAqua, N_("Aqua")},
    {"clWhite", clWhite, N_("White")},
    {"clMoneyGreen", clMoneyGreen, N_("Money green")},
    {"clSkyBlue", clSkyBlue, N_("Sky blue")},
    {"clCream", clCream, N_("Cream")},
    {"clMedGray", clMedGray, N_("Medium gray")},
    {"clNone", clNone, N_("None")},
    {"clDefault", clDefault, N_("Default")},
    {"clScrollBar", clSystemColor | 0, N_("Scroll bar")},
    {"clBackground", clSystemColor | 1, N_("Desktop background")},
    {"clActiveCaption", clSystemColor | 2, N_("Active title bar")},
    {"clInactiveCaption", clSystemColor | 3, N_("Inactive title bar")},
    {"clMenu", clSystemColor | 4, N_("Menu background")},
    {"clWindow", clSystemColor | 5, N_("Window background")},
    {"clWindowFrame", clSystemColor | 6, N_("Window frame")},
    {"clMenuText", clSystemColor | 7, N_("Menu text")},
    {"clWindowText", clSystemColor | 8, N_("Window text")},
    {"clCaptionText", clSystemColor | 9, N_("Title bar text")},
    {"clActiveBorder", clSystemColor | 10, N_("Active border")},
    {"clInactiveBorder", clSystemColor | 11, N_("Inactive border")},
    {"clAppWorkSpace", clSystemColor | 12, N_("Application background")},
    {"clHighlight", clSystemColor | 13, N_("Selection")},
    {"clHighlightText", clSystemColor | 14, N_("Selected text")},
    {"clBtnFace", clSystemColor | 15, N_("Button face")},
    {"clBtnShadow", clSystemColor | 16, N_("Button shadow")},
    {"clGrayText", clSystemColor | 17, N_("Disabled text")},
    {"clBtnText", clSystemColor | 18, N_("Button text")},
    {"clInactiveCaptionText", clSystemColor | 19, N_("Inactive title bar text")},
    {"clBtnHighlight", clSystemColor | 20, N_("Button highlight")},
    {"cl3DDkShadow", clSystemColor | 21, N_("3D dark shadow")},
    {"cl3DLight", clSystemColor | 22, N_("3D light")},
    {"clInfoText", clSystemColor | 23, N_("Tooltip text")},
    {"clInfoBk", clSystemColor | 24, N_("Tooltip background")},
    {"clHotLight", clSystemColor | 26, N_("Hot track")},
    {"clGradientActiveCaption", clSystemColor | 27, N_("Active title bar gradient")},
    {"clGradientInactiveCaption", clSystemColor | 28, N_("Inactive title bar gradient")},
    {"clMenuHighlight", clSystemColor | 29, N_("Menu selection")},
    {"clMenuBar", clSystemColor | 30, N_("Menu bar")},
}};

// Several system colours share one palette role: clWindowText (8) and clInfoText (23) both give
// Text. The cases are bare indexes, so the caller must mask off the clSystemColor part first.
QPalette::ColorRole SystemRole(TColor index)
{
    switch (index) {
    case 5:
    case 24:
        return QPalette::Base;
    case 7:
    case 8:
    case 9:
    case 18:
    case 23:
        return QPalette::Text;
    case 13:
    case 29:
        return QPalette::Highlight;
    case 14:
        return QPalette::HighlightedText;
    case 16:
    case 17:
        return QPalette::Mid;
    case 20:
    case 22:
        return QPalette::Light;
    case 21:
        return QPalette::Shadow;
    // Also takes indexes that have no table entry, such as 25, so that ToQColor gets a role for
    // whatever the low byte holds.
    default:
        return QPalette::Button;
    }
}

} // namespace

// Also the names in words and "#RRGGBB" that windows show (ColorNames.h).
bool StringToColor(const QString &text, TColor &color)
{
    const QString trimmed = text.trimmed();
    for (const TColorName &entry : ColorNames) {
        // The untranslated words are tried as well as the translated ones, so "Silver" is still
        // read when the program runs in another language.
        if (trimmed.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0 ||
            trimmed.compare(QLatin1String(entry.readable), Qt::CaseInsensitive) == 0 ||
            trimmed.compare(_(entry.readable), Qt::CaseInsensitive) == 0) {
            color = entry.value;
            return true;
        }
    }
    // QColor also accepts names such as "orange"; the test for "#" keeps those out. Red goes to
    // the low byte: "#FF9900" becomes 0x000099FF.
    if (const QColor rgb(trimmed); trimmed.startsWith(QLatin1Char('#')) && rgb.isValid()) {
        color = TColor(rgb.red()) | TColor(rgb.green()) << 8 | TColor(rgb.blue()) << 16;
        return true;
    }
    int value = 0;
    if (!TIniFile::ParseInteger(trimmed, value))
        return false;
    // The cast keeps the bit pattern, so a negative number becomes a system colour when its high
    // byte is FF: -16777201 is 0xFF00000F, clBtnFace.
    color = TColor(value);
    return true;
}

QString ColorToString(TColor color)
{
    for (const TColorName &entry : ColorNames)
        if (entry.value == color)
            return QLatin1String(entry.name);
    // Padded with zeros to eight digits, so 0x00CCCCCC gives "$00CCCCCC".
    return QStringLiteral("$%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

QList<TColor> PlainColors()
{
    QList<TColor> colors;
    for (const TColorName &entry : ColorNames) {
        // clNone directly follows the last plain colour, so it ends the list. A plain colour added
        // below it in the table would not be offered.
        if (entry.value == clNone)
            break;
        colors.append(entry.value);
    }
    return colors;
}

QString ColorDisplayName(TColor color)
{
    for (const TColorName &entry : ColorNames)
        if (entry.value == color)
            return _(entry.readable);
    // Going through ToQColor puts red first: the stored 0x00FF9900 is shown as "#0099FF", which
    // StringToColor turns back into 0x00FF9900.
    return ToQColor(color).name().toUpper();
}

QColor ToQColor(TColor color)
{
    // The high byte alone marks a system colour. clNone (1F) and clDefault (20) do not match here.
    // The palette is asked on each call, so the result follows a change of palette.
    if ((color & 0xFF000000u) == clSystemColor)
        return QGuiApplication::palette().color(SystemRole(color & 0xFFu));
    // Must come before the bytes are split, or clNone would paint white and clDefault black.
    if (color == clNone || color == clDefault)
        return QColor(Qt::transparent);
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}
