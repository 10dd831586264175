// Draws the SVG files of the icons folder at the grid's size and writes the
// pictures as a C++ source of the program (PackedIcons.h), so that the
// program starts with its pictures drawn. A file that is no drawing is left
// out: the program then reads it as it reads any file not drawn ahead.
//
//     k7iconpack <icons folder> <size> <output .cpp>
#include "platform/ui/DrawPicture.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSvgRenderer>
#include <cstdio>

namespace {

// The SVG files under the folder, by their path in it, sorted.
QStringList SvgFiles(const QString &folder)
{
    QStringList names;
    const QDir root(folder);
    for (const QString &sub : {QString(), QStringLiteral("tree")})
        for (const QString &name : QDir(root.filePath(sub)).entryList({QStringLiteral("*.svg")}, QDir::Files))
            names << (sub.isEmpty() ? name : sub + QLatin1Char('/') + name);
    names.sort();
    return names;
}

QByteArray Source(const QString &folder, int size)
{
    QByteArray table;
    QByteArray pixels;
    std::size_t offset = 0;
    int count = 0;
    for (const QString &name : SvgFiles(folder)) {
        QSvgRenderer drawing(QDir(folder).filePath(name));
        if (!drawing.isValid())
            continue;
        const QImage picture = DrawPicture(drawing, size);
        table += "    {\"" + name.toUtf8() + "\", " + QByteArray::number(size) + ", " +
                 QByteArray::number(qulonglong(offset)) + "},\n";
        const auto *bytes = picture.constBits();
        for (qsizetype i = 0; i < picture.sizeInBytes(); ++i)
            pixels += QByteArray::number(bytes[i]) + (i % 32 == 31 ? ",\n" : ",");
        offset += std::size_t(picture.sizeInBytes());
        ++count;
    }
    return "// Drawn by k7iconpack from the icons folder when the program was built.\n"
           "#include \"platform/ui/PackedIcons.h\"\n\n"
           "const TPackedIcon KPackedIcons[] = {\n" +
           table + "    {\"\", 0, 0}};\n" + "const std::size_t KPackedIconCount = " + QByteArray::number(count) +
           ";\n" + "alignas(4) const unsigned char KPackedPixels[] = {\n" + pixels + "0};\n";
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: k7iconpack <icons folder> <size> <output .cpp>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QSaveFile out(QString::fromLocal8Bit(argv[3]));
    if (!out.open(QIODevice::WriteOnly) || out.write(Source(folder, QByteArray(argv[2]).toInt())) < 0 ||
        !out.commit()) {
        std::fprintf(stderr, "k7iconpack: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
