#include "platform/ui/StandardIconCache.h"

#include <QApplication>
#include <QStyleOption>
#include <QWidget>

QIcon TStandardIconCache::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    // Arrows and the like mirror for right-to-left reading; nothing else
    // the style looks at changes the picture.
    const Qt::LayoutDirection direction = option   ? option->direction
                                          : widget ? widget->layoutDirection()
                                                   : QGuiApplication::layoutDirection();
    const std::pair<int, int> key{int(icon), int(direction)};
    if (const auto made = FIcons.find(key); made != FIcons.end())
        return made->second;
    QIcon made = QProxyStyle::standardIcon(icon, option, widget);
    FIcons.emplace(key, made);
    return made;
}

void UseStandardIconCache()
{
    QApplication::setStyle(new TStandardIconCache);
}
