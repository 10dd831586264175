#include "platform/ui/Icons.h"

#include "platform/Paths.h"
#include "platform/ui/DrawPicture.h"
#include "platform/ui/PackedIcons.h"

#include <QFileInfo>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <iterator>
#include <memory>
#include <utility>

namespace {

QString Folder()
{
    return ProgramFolder() + QStringLiteral("/icons/");
}

// The sizes a picture is drawn at: the grid's, and twice it for screens
// that scale. An asked size is served from the smallest of them that
// covers it, else from the largest.
constexpr int KSizes[] = {16, 32};

int DrawnSizeFor(const QSize &asked)
{
    for (const int size : KSizes)
        if (qint64(asked.width()) * asked.height() <= qint64(size) * size)
            return size;
    return KSizes[std::size(KSizes) - 1];
}

// A picture drawn when it is first asked for, at the size asked: most
// actions sit in menus that are not open yet, and a screen that does not
// scale never shows the larger drawing, so reading and drawing every file
// in both sizes at start-up was a large share of the workbench's start.
// Copies of the icon share what was read and drawn.
class TSvgFileEngine : public QIconEngine {
public:
    // The icons folder's file `name`, at `file`.
    TSvgFileEngine(const QString &name, const QString &file) : FShared(std::make_shared<TShared>(name, file)) {}

    // Painting sizes the picture into the rectangle first, then draws it
    // at the device's pixel ratio: both drawings it asks for are made.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize fitted = Drawn(rect.size()).actualSize(rect.size(), mode, state);
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        Drawn(fitted * ratio).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Drawn(size).pixmap(size, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Drawn(size).actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        for (const int size : KSizes)
            Drawn(QSize(size, size));
        return FShared->Icon.availableSizes(mode, state);
    }
    // Whether the file reads as a picture needs no drawing.
    bool isNull() override { return !FShared->IsPicture(); }
    QString key() const override { return QStringLiteral("K7SvgFile"); }
    QIconEngine *clone() const override { return new TSvgFileEngine(*this); }

private:
    struct TShared {
        TShared(QString name, QString file) : Name(std::move(name)), File(std::move(file)) {}

        // The file's drawing, or nullptr when it is none; read once.
        QSvgRenderer *Renderer()
        {
            if (!Read) {
                Read = true;
                if (QFileInfo(File).isFile()) {
                    auto renderer = std::make_unique<QSvgRenderer>(File);
                    if (renderer->isValid())
                        Svg = std::move(renderer);
                }
            }
            return Svg.get();
        }

        // The picture the build drew, taken once.
        void TakePacked()
        {
            if (PackedTaken)
                return;
            PackedTaken = true;
            const QImage picture = PackedIcon(Name, KSizes[0]);
            if (!picture.isNull())
                AddPicture(KSizes[0], picture);
        }

        bool IsPicture()
        {
            TakePacked();
            return !DrawnSizes.isEmpty() || Renderer();
        }

        void AddPicture(int size, const QImage &picture)
        {
            DrawnSizes.append(size);
            Icon.addPixmap(QPixmap::fromImage(picture));
        }

        QString Name; // under the icons folder
        QString File;
        bool Read = false;
        bool PackedTaken = false;
        std::unique_ptr<QSvgRenderer> Svg;
        QIcon Icon;            // the sizes drawn so far
        QList<int> DrawnSizes; // of KSizes
    };

    // The pictures with the one serving `asked` drawn.
    const QIcon &Drawn(const QSize &asked)
    {
        TShared &shared = *FShared;
        shared.TakePacked();
        const int size = DrawnSizeFor(asked);
        if (!shared.DrawnSizes.contains(size) && shared.Renderer())
            shared.AddPicture(size, DrawPicture(*shared.Svg, size));
        return shared.Icon;
    }

    std::shared_ptr<TShared> FShared;
};

// One icon a file of the icons folder, drawn on first use.
QIcon Load(const QString &name)
{
    static QHash<QString, QIcon> loaded;
    const QString file = Folder() + name;
    const auto found = loaded.constFind(file);
    if (found != loaded.constEnd())
        return *found;
    const QIcon icon(new TSvgFileEngine(name, file));
    loaded.insert(file, icon);
    return icon;
}

} // namespace

QIcon Icons::OfAction(const QString &actionName)
{
    return Load(actionName + QStringLiteral(".svg"));
}

QStringList Icons::Folders()
{
    return {Folder(), Folder() + QStringLiteral("tree/")};
}

int Icons::GridSize()
{
    return KSizes[0];
}

QIcon Icons::OfTreeIndex(int index)
{
    if (index < 0)
        return {};
    return Load(QStringLiteral("tree/%1.svg").arg(index, 2, 10, QLatin1Char('0')));
}

QIcon Icons::ColorSwatch(const QColor &color)
{
    QPixmap swatch(12, 12);
    swatch.fill(color);
    QPainter painter(&swatch);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    return QIcon(swatch);
}
