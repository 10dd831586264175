// The workbench's pictures, drawn by the build at the grid's size or from
// their file when first shown: the same pixels either way, and files that
// are no drawing give null icons.
#include "platform/ui/DrawPicture.h"
#include "platform/ui/Icons.h"
#include "platform/ui/PackedIcons.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScopeGuard>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The SVG files of the folders with the icon each stands for.
QList<std::pair<QString, QIcon>> ProgramPictures()
{
    QList<std::pair<QString, QIcon>> pictures;
    const QStringList folders = Icons::Folders();
    for (int i = 0; i < folders.size(); ++i)
        for (const QString &name : QDir(folders[i]).entryList({QStringLiteral("*.svg")}, QDir::Files)) {
            const QString base = QFileInfo(name).completeBaseName();
            pictures.append({folders[i] + name, i == 0 ? Icons::OfAction(base) : Icons::OfTreeIndex(base.toInt())});
        }
    return pictures;
}

QImage Pixels(const QIcon &icon, int size)
{
    return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

class TestIcons : public QObject {
    Q_OBJECT

private slots:
    void packedAsTheFilesDraw();
    void filesNotPackedAreDrawn_data();
    void filesNotPackedAreDrawn();
};

// Every picture of the program folder: what the build drew equals what the
// file draws, and the icon shows it at the grid's size and draws the
// larger size from the file.
void TestIcons::packedAsTheFilesDraw()
{
    const int size = Icons::GridSize();
    const QList<std::pair<QString, QIcon>> pictures = ProgramPictures();
    QVERIFY(pictures.size() > 100);
    for (const auto &[file, icon] : pictures) {
        const QString name = QDir(Icons::Folders().first()).relativeFilePath(file);
        const QImage packed = PackedIcon(name, size);
        QVERIFY2(!packed.isNull(), qPrintable(name));
        QSvgRenderer drawing(file);
        QVERIFY2(packed == DrawPicture(drawing, size), qPrintable(name));
        QVERIFY2(Pixels(icon, size) == packed, qPrintable(name));
        QVERIFY2(Pixels(icon, 2 * size) == DrawPicture(drawing, 2 * size), qPrintable(name));
    }
    QVERIFY(PackedIcon(u"Missing.svg", size).isNull());
    QVERIFY(PackedIcon(pictures.first().first.section(QLatin1Char('/'), -1), 2 * size).isNull());
}

void TestIcons::filesNotPackedAreDrawn_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("picture");
    QTest::newRow("a drawing") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                                             "<rect x='2' y='2' width='12' height='12' fill='#1DA838'/></svg>")
                               << true;
    QTest::newRow("no drawing") << QByteArray("not a drawing") << false;
    QTest::newRow("an empty file") << QByteArray() << false;
}

// A file the build did not draw is read when its icon is first shown.
void TestIcons::filesNotPackedAreDrawn()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, picture);
    QTemporaryDir program;
    QVERIFY(QDir(program.path()).mkpath(QStringLiteral("icons/tree")));
    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    QFile file(program.filePath(QStringLiteral("icons/%1.svg").arg(name)));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    const QByteArray programDir = qgetenv("K7SOFT_PROGRAM_DIR");
    const auto restore = qScopeGuard([&programDir] { qputenv("K7SOFT_PROGRAM_DIR", programDir); });
    qputenv("K7SOFT_PROGRAM_DIR", program.path().toUtf8());
    const QIcon icon = Icons::OfAction(name);
    QCOMPARE(!icon.isNull(), picture);
    if (picture) {
        const QImage pixels = Pixels(icon, Icons::GridSize());
        QCOMPARE(pixels.pixelColor(8, 8), QColor(0x1D, 0xA8, 0x38));
        QCOMPARE(pixels.pixelColor(0, 0).alpha(), 0);
    }
    QVERIFY(Icons::OfAction(QStringLiteral("Missing")).isNull());
}

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
