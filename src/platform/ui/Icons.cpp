#include "platform/ui/Icons.h"

#include "platform/Paths.h"

#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

// Drawn once at the grid's size and at twice it, for screens that scale.
QIcon Load(const QString &file)
{
    static QHash<QString, QIcon> loaded;
    const auto found = loaded.constFind(file);
    if (found != loaded.constEnd())
        return *found;
    QIcon icon;
    QSvgRenderer renderer(file);
    if (QFileInfo(file).isFile() && renderer.isValid()) {
        for (const int size : {16, 32}) {
            QPixmap pixmap(size, size);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            renderer.render(&painter, QRectF(0, 0, size, size));
            painter.end();
            icon.addPixmap(pixmap);
        }
    }
    loaded.insert(file, icon);
    return icon;
}

QString Folder()
{
    return ProgramFolder() + QStringLiteral("/icons/");
}

} // namespace

QString Icons::ActionFile(const QString &actionName)
{
    return Folder() + actionName + QStringLiteral(".svg");
}

QIcon Icons::OfAction(const QString &actionName)
{
    return Load(ActionFile(actionName));
}

QIcon Icons::OfTreeIndex(int index)
{
    if (index < 0)
        return {};
    return Load(Folder() + QStringLiteral("tree/%1.svg").arg(index, 2, 10, QLatin1Char('0')));
}
