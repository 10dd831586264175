/*
 * Finds a picture by binary search over the names, which must be sorted in strcmp's byte order.
 */
#include "platform/ui/PackedIcons.h"

#include <algorithm>
#include <cstring>

QImage PackedIcon(QStringView name, int size)
{
    const QByteArray key = name.toUtf8();
    const TPackedIcon *end = KPackedIcons + KPackedIconCount;
    const TPackedIcon *found =
        std::lower_bound(KPackedIcons, end, key, [](const TPackedIcon &icon, const QByteArray &name) {
            return std::strcmp(icon.Name, name.constData()) < 0;
        });
    if (found == end || key != found->Name || found->Size != size)
        return {};
    // Wraps the pixels without copying, four bytes each: at size 16 a row takes 64 bytes.
    return QImage(KPackedPixels + found->Offset, size, size, size * 4, QImage::Format_ARGB32_Premultiplied);
}
