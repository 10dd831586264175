#include "platform/ui/PngFormatPlugin.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>
#include <link.h>

namespace {

// True when any image-format plug-in is mapped into this process.
bool AnyImageFormatPluginLoaded()
{
    bool found = false;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            if (info->dlpi_name && QByteArray(info->dlpi_name).contains("/imageformats/"))
                *static_cast<bool *>(data) = true;
            return 0;
        },
        &found);
    return found;
}

// What a reader gives of a PNG: the figures asked before reading, then the
// image read (scaled or clipped as asked).
struct TPngRead {
    QSize Size;
    QImage::Format Format = QImage::Format_Invalid;
    QStringList Text;
    QImage Image;
};

TPngRead ReadWith(QImageReader &reader, const QSize &scaled, const QRect &clip)
{
    TPngRead read;
    read.Size = reader.size();
    read.Format = reader.imageFormat();
    for (const QString &key : reader.textKeys())
        read.Text << key + QLatin1Char('=') + reader.text(key);
    reader.setScaledSize(scaled);
    reader.setClipRect(clip);
    read.Image = reader.read();
    return read;
}

// Qt's own PNG reader on the bytes, asking no plug-in.
TPngRead ReadWithQt(const QString &path, const QSize &scaled = {}, const QRect &clip = {})
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QBuffer bytes;
    bytes.setData(file.readAll());
    bytes.open(QIODevice::ReadOnly);
    QImageReader reader(&bytes, QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    return ReadWith(reader, scaled, clip);
}

// The file read by name, as the style and the program read their pictures.
TPngRead ReadByName(const QString &path, const QSize &scaled = {}, const QRect &clip = {})
{
    QImageReader reader(path);
    return ReadWith(reader, scaled, clip);
}

void CompareReads(const TPngRead &got, const TPngRead &expected)
{
    QCOMPARE(got.Size, expected.Size);
    QCOMPARE(got.Format, expected.Format);
    QCOMPARE(got.Text, expected.Text);
    QCOMPARE(got.Image.format(), expected.Image.format());
    QCOMPARE(got.Image, expected.Image);
    QCOMPARE(got.Image.textKeys(), expected.Image.textKeys());
}

} // namespace

class TestPngFormatPlugin : public QObject {
    Q_OBJECT

private:
    QTemporaryDir FFolder;

    // A PNG file of the image, written by Qt, with a text entry.
    QString Written(const QString &name, QImage image) const
    {
        image.setText(QStringLiteral("Title"), QStringLiteral("K7 ") + name);
        const QString path = FFolder.filePath(name + QStringLiteral(".png"));
        return image.save(path, "PNG") ? path : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        UseBuiltInPngReader();
        QVERIFY(FFolder.isValid());
    }

    // Qt's style reads its PNG pictures by name while the main window is
    // made; reading one must not load every image-format plug-in.
    void readsAPngFileWithoutLoadingPlugins()
    {
        QVERIFY(!AnyImageFormatPluginLoaded());
        const QDir style(QStringLiteral(":/qt-project.org/styles/commonstyle/images"));
        const QStringList pictures = style.entryList({QStringLiteral("*.png")});
        QVERIFY(!pictures.isEmpty());
        QVERIFY(!ReadByName(style.filePath(pictures.first())).Image.isNull());
        QVERIFY(!AnyImageFormatPluginLoaded());
    }

    // Every picture of the style reads as Qt's own PNG reader reads it.
    void readsTheStylePicturesAsQtDoes()
    {
        const QDir style(QStringLiteral(":/qt-project.org/styles/commonstyle/images"));
        for (const QString &name : style.entryList({QStringLiteral("*.png")})) {
            const QString path = style.filePath(name);
            CompareReads(ReadByName(path), ReadWithQt(path));
        }
    }

    void readsAsQtDoes_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QSize>("scaled");
        QTest::addColumn<QRect>("clip");
        QImage rgb(37, 21, QImage::Format_RGB32);
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x)
                rgb.setPixel(x, y, qRgb(x * 7, y * 11, (x * y) & 0xff));
        QImage alpha = rgb.convertToFormat(QImage::Format_ARGB32);
        for (int x = 0; x < alpha.width(); ++x)
            alpha.setPixel(x, 3, qRgba(x, 0, 0, x * 6));
        QTest::newRow("rgb") << rgb << QSize() << QRect();
        QTest::newRow("alpha") << alpha << QSize() << QRect();
        QTest::newRow("grey") << rgb.convertToFormat(QImage::Format_Grayscale8) << QSize() << QRect();
        QTest::newRow("palette") << rgb.convertToFormat(QImage::Format_Indexed8) << QSize() << QRect();
        QTest::newRow("16 bits") << alpha.convertToFormat(QImage::Format_RGBA64) << QSize() << QRect();
        QTest::newRow("mono") << rgb.convertToFormat(QImage::Format_Mono) << QSize() << QRect();
        QTest::newRow("scaled") << alpha << QSize(16, 16) << QRect();
        QTest::newRow("clipped") << alpha << QSize() << QRect(3, 2, 10, 9);
    }

    void readsAsQtDoes()
    {
        QFETCH(QImage, image);
        QFETCH(QSize, scaled);
        QFETCH(QRect, clip);
        const QString path = Written(QString::fromLatin1(QTest::currentDataTag()), image);
        QVERIFY(!path.isEmpty());
        CompareReads(ReadByName(path, scaled, clip), ReadWithQt(path, scaled, clip));
    }

    // A file named *.png that holds no PNG fails as it did; another
    // format's file read by name still reads through its own reader.
    void otherFilesReadAsBefore()
    {
        const QString fake = FFolder.filePath(QStringLiteral("fake.png"));
        QFile file(fake);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();
        QImageReader reader(fake);
        QVERIFY(!reader.canRead());
        QVERIFY(reader.read().isNull());
        const QString bmp = FFolder.filePath(QStringLiteral("picture.bmp"));
        QImage image(5, 4, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(bmp, "BMP"));
        QCOMPARE(QImage(bmp).convertToFormat(QImage::Format_RGB32), image);
    }
};

QTEST_MAIN(TestPngFormatPlugin)
#include "tst_pngformatplugin.moc"
