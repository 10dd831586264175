#include "platform/ui/IconsAhead.h"

#include <QDir>
#include <QHash>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <algorithm>
#include <mutex>
#include <thread>

QImage DrawPicture(QSvgRenderer &drawing, int size)
{
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    drawing.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    return picture;
}

namespace {

// The listed file's picture, or a null image when the file is no drawing.
QImage DrawFile(const QString &file, int size)
{
    QSvgRenderer drawing(file);
    return drawing.isValid() ? DrawPicture(drawing, size) : QImage();
}

// The SVG files of the folders, folder by folder. Listed without a name
// filter: a filter is a regular expression, whose first compiling costs
// more than the listing.
QStringList SvgFiles(const QStringList &folders)
{
    QStringList files;
    for (const QString &folder : folders) {
        // Named as the icons name them, to be found by that name.
        const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
        QStringList names = QDir(folder).entryList(QDir::Files, QDir::Unsorted);
        std::sort(names.begin(), names.end());
        for (const QString &name : std::as_const(names))
            if (name.endsWith(QLatin1String(".svg")))
                files << prefix + name;
    }
    return files;
}

struct TAhead {
    std::mutex Lock;
    std::thread Thread;
    bool Running = false;
    bool Stop = false;
    bool Finished = false;
    int Size = 0;
    QStringList Files;
    qsizetype Next = 0;
    QHash<QString, QImage> Drawn;
    // Asked for before the thread came to them: the window draws them.
    QSet<QString> Taken;

    // The next file to draw, or an empty string once done.
    QString NextFile()
    {
        const std::lock_guard<std::mutex> lock(Lock);
        while (!Stop && Next < Files.size()) {
            const QString &file = Files.at(Next++);
            if (!Taken.contains(file))
                return file;
        }
        return {};
    }

    void Keep(const QString &file, QImage picture)
    {
        const std::lock_guard<std::mutex> lock(Lock);
        if (!Taken.contains(file))
            Drawn.insert(file, std::move(picture));
    }

    void Run(const QStringList &files)
    {
        {
            const std::lock_guard<std::mutex> lock(Lock);
            Files = files;
        }
        for (QString file = NextFile(); !file.isEmpty(); file = NextFile())
            Keep(file, DrawFile(file, Size));
        const std::lock_guard<std::mutex> lock(Lock);
        Finished = true;
    }
};

TAhead &Ahead()
{
    static TAhead ahead;
    return ahead;
}

} // namespace

TIconsAhead::TIconsAhead(const QStringList &folders, int size)
{
    TAhead &ahead = Ahead();
    const std::lock_guard<std::mutex> lock(ahead.Lock);
    ahead.Running = true;
    ahead.Stop = false;
    ahead.Finished = false;
    ahead.Size = size;
    ahead.Files.clear();
    ahead.Next = 0;
    ahead.Thread = std::thread([&ahead, folders] { ahead.Run(SvgFiles(folders)); });
}

TIconsAhead::~TIconsAhead()
{
    TAhead &ahead = Ahead();
    {
        const std::lock_guard<std::mutex> lock(ahead.Lock);
        ahead.Stop = true;
    }
    ahead.Thread.join();
    const std::lock_guard<std::mutex> lock(ahead.Lock);
    ahead.Running = false;
    ahead.Files.clear();
    ahead.Drawn.clear();
    ahead.Taken.clear();
}

std::optional<QImage> TIconsAhead::Take(const QString &file, int size)
{
    TAhead &ahead = Ahead();
    const std::lock_guard<std::mutex> lock(ahead.Lock);
    if (!ahead.Running || size != ahead.Size)
        return std::nullopt;
    const auto found = ahead.Drawn.find(file);
    if (found == ahead.Drawn.end()) {
        ahead.Taken.insert(file);
        return std::nullopt;
    }
    QImage picture = std::move(found.value());
    ahead.Drawn.erase(found);
    return picture;
}

bool TIconsAhead::Done()
{
    TAhead &ahead = Ahead();
    const std::lock_guard<std::mutex> lock(ahead.Lock);
    return ahead.Finished;
}
