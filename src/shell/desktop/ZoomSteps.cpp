/*
 * Converts between a zoom percentage, its text and its index in a fixed ladder. The indexes follow
 * the order of ZoomLevels, which has to stay ascending for the two step functions.
 */
#include "shell/desktop/ZoomSteps.h"

namespace {

constexpr int DefaultZoom = 70;

} // namespace

const QStringList &ZoomLevels()
{
    static const QStringList levels = {QStringLiteral("25%"),  QStringLiteral("50%"),  QStringLiteral("60%"),
                                       QStringLiteral("70%"),  QStringLiteral("80%"),  QStringLiteral("90%"),
                                       QStringLiteral("100%"), QStringLiteral("120%"), QStringLiteral("130%"),
                                       QStringLiteral("140%"), QStringLiteral("150%"), QStringLiteral("175%"),
                                       QStringLiteral("200%")};
    return levels;
}

int ZoomIndexOf(int percent)
{
    // Only exact levels match: 100 gives index 6, while 110 gives -1 and so index 3, the 70%
    // level.
    const int index = int(ZoomLevels().indexOf(QString::number(percent) + QLatin1Char('%')));
    return index >= 0 ? index : int(ZoomLevels().indexOf(QStringLiteral("70%")));
}

int ZoomOfText(const QString &text)
{
    bool ok = false;
    // The percent sign is optional, and there is no upper limit: "300" gives 300.
    const int percent = text.chopped(text.endsWith(QLatin1Char('%')) ? 1 : 0).toInt(&ok);
    return ok && percent >= 25 ? percent : DefaultZoom;
}

int ZoomInIndex(int index)
{
    return index >= 0 && index + 1 < ZoomLevels().size() ? index + 1 : index;
}

int ZoomOutIndex(int index)
{
    return index > 0 ? index - 1 : index;
}
