#include "platform/ui/Icons.h"

#include "platform/Paths.h"

#include <QFileInfo>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <utility>

namespace {

// Drawn at the grid's size and at twice it, for screens that scale.
QIcon Draw(const QString &file)
{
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
    return icon;
}

// A picture drawn when it is first asked for: most actions sit in menus
// that are not open yet, and reading and drawing every file at start-up
// was a large share of the workbench's start. Copies of the icon share
// one engine, so a file is drawn once.
class TSvgFileEngine : public QIconEngine {
public:
    explicit TSvgFileEngine(QString file) : FFile(std::move(file)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        Drawn().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Drawn().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Drawn().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Drawn().availableSizes(mode, state);
    }
    bool isNull() override { return Drawn().isNull(); }
    QString key() const override { return QStringLiteral("K7SvgFile"); }
    QIconEngine *clone() const override { return new TSvgFileEngine(*this); }

private:
    const QIcon &Drawn()
    {
        if (!FDrawn) {
            FDrawn = true;
            FIcon = Draw(FFile);
        }
        return FIcon;
    }

    QString FFile;
    QIcon FIcon;
    bool FDrawn = false;
};

// One icon a file, drawn on first use.
QIcon Load(const QString &file)
{
    static QHash<QString, QIcon> loaded;
    const auto found = loaded.constFind(file);
    if (found != loaded.constEnd())
        return *found;
    const QIcon icon(new TSvgFileEngine(file));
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
