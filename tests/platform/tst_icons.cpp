// The workbench's pictures, drawn ahead on a thread at start or on the
// window's thread when first shown: the same pixels either way, each
// drawing taken once, and files that are no drawing give null icons.
#include "platform/ui/Icons.h"
#include "platform/ui/IconsAhead.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScopeGuard>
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
    void drawnAheadAsTheWindowDrawsThem();
    void iconsTakeTheirPictureDrawnAhead_data();
    void iconsTakeTheirPictureDrawnAhead();
};

// Every picture of the program folder: what the thread drew equals what
// the window's thread draws for the same file.
void TestIcons::drawnAheadAsTheWindowDrawsThem()
{
    const int size = Icons::GridSize();
    QHash<QString, QImage> ahead;
    const QList<std::pair<QString, QIcon>> pictures = ProgramPictures();
    QVERIFY(pictures.size() > 100);
    {
        const TIconsAhead drawing(Icons::Folders(), size);
        QTRY_VERIFY(TIconsAhead::Done());
        for (const auto &[file, icon] : pictures) {
            const std::optional<QImage> picture = TIconsAhead::Take(file, size);
            QVERIFY2(picture && !picture->isNull(), qPrintable(file));
            ahead.insert(file, *picture);
            QVERIFY(!TIconsAhead::Take(file, size)); // once
        }
    }
    // Nothing is drawn ahead any more: the icons draw on this thread.
    for (const auto &[file, icon] : pictures) {
        QVERIFY2(!TIconsAhead::Take(file, size), qPrintable(file));
        QCOMPARE(ahead.value(file).size(), QSize(size, size));
        QVERIFY2(Pixels(icon, size) == ahead.value(file), qPrintable(file));
    }
}

void TestIcons::iconsTakeTheirPictureDrawnAhead_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("picture");
    QTest::newRow("a drawing") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                                             "<rect x='2' y='2' width='12' height='12' fill='#1DA838'/></svg>")
                               << true;
    QTest::newRow("no drawing") << QByteArray("not a drawing") << false;
    QTest::newRow("an empty file") << QByteArray() << false;
}

// An icon shown while the start draws ahead takes that picture, and the
// thread's verdict on a file that is no drawing stands.
void TestIcons::iconsTakeTheirPictureDrawnAhead()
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
    const TIconsAhead drawing(Icons::Folders(), Icons::GridSize());
    QTRY_VERIFY(TIconsAhead::Done());
    const QIcon icon = Icons::OfAction(name);
    QCOMPARE(!icon.isNull(), picture);
    // The icon took the thread's picture: none is left for another.
    QVERIFY(!TIconsAhead::Take(file.fileName(), Icons::GridSize()));
    if (picture) {
        const QImage pixels = Pixels(icon, Icons::GridSize());
        QCOMPARE(pixels.pixelColor(8, 8), QColor(0x1D, 0xA8, 0x38));
        QCOMPARE(pixels.pixelColor(0, 0).alpha(), 0);
    }
    // The missing file is not listed, and its icon is null.
    QVERIFY(Icons::OfAction(QStringLiteral("Missing")).isNull());
}

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
