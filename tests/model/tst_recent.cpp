#include "platform/K7Exception.h"
#include "project/project/Recent.h"
#include "support/TestSupport.h"

#include <QDomDocument>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Escaped so that no "??/" is read as a trigraph.
const QString kNoDate = QStringLiteral("?\?/?\?/?\?\?\? --:--");

QStringList Files(const TRecent &recent)
{
    QStringList files;
    for (int i = 0; i < recent.Count(); ++i)
        files << recent.Items(i).FileName;
    return files;
}

} // namespace

class TestRecent : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void fileInSettingsFolder();
    void savePadsToSix();
    void savedInTheMenusBytes();
    void sameListIsNotWrittenAgain();
    void reopeningMovesToTop();
    void seventhDropsOldest();
    void loading_data();
    void loading();
    void notWellFormedRaises();
    void longTextsCut();

private:
    std::unique_ptr<QTemporaryDir> FDir;
    QString Menu() const { return FDir->filePath(QStringLiteral("web/menu.xml")); }
};

void TestRecent::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

void TestRecent::fileInSettingsFolder()
{
    QCOMPARE(TRecent::FileIn(QStringLiteral("/home/u/Brun K7 Soft/Settings")),
             QStringLiteral("/home/u/Brun K7 Soft/Settings/web/menu.xml"));
}

void TestRecent::savePadsToSix()
{
    TRecent recent(Menu());
    QCOMPARE(recent.Count(), 0);
    recent.Insert(QStringLiteral("a.qrj"), QStringLiteral("/p/a.qrj"), TRecentPosition::First,
                  QStringLiteral("01/02/2024 10:20"));
    recent.Insert(QStringLiteral("/p/b.qrj"));
    recent.Save();

    QFile file(Menu());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    QVERIFY(document.setContent(&file));
    const QDomElement root = document.documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("MAIN"));
    const QDomNodeList projects = root.elementsByTagName(QStringLiteral("PROJECT"));
    QCOMPARE(projects.count(), 6);
    QStringList names, dates, sources, order;
    for (int i = 0; i < projects.count(); ++i) {
        const QDomElement project = projects.at(i).toElement();
        names << project.firstChildElement(QStringLiteral("NAME")).text();
        dates << project.firstChildElement(QStringLiteral("MODIFIED")).text();
        sources << project.firstChildElement(QStringLiteral("SOURCE")).text();
        QStringList tags;
        for (QDomElement e = project.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            tags << e.tagName();
        order << tags.join(QLatin1Char(','));
    }
    QCOMPARE(names, (QStringList{"b.qrj", "a.qrj", "empty", "empty", "empty", "empty"}));
    QCOMPARE(sources, (QStringList{"/p/b.qrj", "/p/a.qrj", "", "", "", ""}));
    QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$")).match(dates[0]).hasMatch());
    QCOMPARE(dates.mid(1), (QStringList{"01/02/2024 10:20", kNoDate, kNoDate, kNoDate, kNoDate}));
    QCOMPARE(order, QStringList(6, QStringLiteral("NAME,MODIFIED,SOURCE")));

    // Read back: the padding ends the list.
    TRecent again(Menu());
    QCOMPARE(Files(again), (QStringList{"/p/b.qrj", "/p/a.qrj"}));
    QCOMPARE(again.Items(1).Date, QStringLiteral("01/02/2024 10:20"));
}

// The menu's bytes: the declaration, two spaces a level, escapes, and the
// padding's empty source written open and closed.
void TestRecent::savedInTheMenusBytes()
{
    TRecent recent(Menu());
    recent.Insert(QStringLiteral("a&b <c>.qrj"), QStringLiteral("/p/a&b <c>.qrj"), TRecentPosition::First,
                  QStringLiteral("01/02/2024 10:20"));
    recent.Save();
    QFile file(Menu());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray padding = "  <PROJECT>\n    <NAME>empty</NAME>\n    <MODIFIED>?\?/?\?/?\?\?\? --:--</MODIFIED>\n"
                               "    <SOURCE></SOURCE>\n  </PROJECT>\n";
    QCOMPARE(file.readAll(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MAIN>\n  <PROJECT>\n"
                             "    <NAME>a&amp;b &lt;c>.qrj</NAME>\n    <MODIFIED>01/02/2024 10:20</MODIFIED>\n"
                             "    <SOURCE>/p/a&amp;b &lt;c>.qrj</SOURCE>\n  </PROJECT>\n" +
                                 padding.repeated(5) + "</MAIN>\n");
    QCOMPARE(TRecent(Menu()).Items(0).Name, QStringLiteral("a&b <c>.qrj"));
}

// Reopening the first project gives the bytes the menu holds: the file is
// left as it is (its time shows whether it was written), and a change is
// written.
void TestRecent::sameListIsNotWrittenAgain()
{
    TRecent recent(Menu());
    recent.Insert(QStringLiteral("a.qrj"), QStringLiteral("/p/a.qrj"), TRecentPosition::First,
                  QStringLiteral("01/02/2024 10:20"));
    recent.Save();
    const QDateTime past = QDateTime::currentDateTime().addDays(-1);
    const auto setTime = [this](const QDateTime &time) {
        QFile file(Menu());
        return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
    };
    QVERIFY(setTime(past));
    TRecent same(Menu());
    same.Save();
    QCOMPARE(QFileInfo(Menu()).lastModified(), past);
    same.Insert(QStringLiteral("b.qrj"), QStringLiteral("/p/b.qrj"), TRecentPosition::First,
                QStringLiteral("01/02/2024 10:21"));
    same.Save();
    QVERIFY(QFileInfo(Menu()).lastModified() > past);
    QCOMPARE(Files(TRecent(Menu())), (QStringList{"/p/b.qrj", "/p/a.qrj"}));
}

void TestRecent::reopeningMovesToTop()
{
    TRecent recent(Menu());
    for (const char *name : {"c", "b", "a"})
        recent.Insert(QString::fromLatin1(name), QStringLiteral("/p/%1.qrj").arg(QLatin1String(name)),
                      TRecentPosition::First, QStringLiteral("01/01/2020 00:00"));
    recent.Insert(QStringLiteral("renamed"), QStringLiteral("/P/C.QRJ"), TRecentPosition::First,
                  QStringLiteral("05/06/2024 07:08"));
    QCOMPARE(Files(recent), (QStringList{"/p/c.qrj", "/p/a.qrj", "/p/b.qrj"}));
    QCOMPARE(recent.Items(0).Name, QStringLiteral("c"));
    QCOMPARE(recent.Items(0).Date, QStringLiteral("05/06/2024 07:08"));
}

void TestRecent::seventhDropsOldest()
{
    TRecent recent(Menu());
    for (int i = 1; i <= 7; ++i)
        recent.Insert(QStringLiteral("/p/%1.qrj").arg(i));
    QCOMPARE(Files(recent), (QStringList{"/p/7.qrj", "/p/6.qrj", "/p/5.qrj", "/p/4.qrj", "/p/3.qrj", "/p/2.qrj"}));
    recent.Insert(QStringLiteral("x"), QStringLiteral("/p/x.qrj"), TRecentPosition::End, QString());
    QCOMPARE(recent.Count(), 6);
    QCOMPARE(recent.Items(5).FileName, QStringLiteral("/p/x.qrj"));
    recent.Delete(0);
    QCOMPARE(recent.Items(0).FileName, QStringLiteral("/p/6.qrj"));
}

void TestRecent::loading_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("names");
    const QByteArray first = "<PROJECT><NAME>a.qrj</NAME><MODIFIED>d</MODIFIED><SOURCE>/a.qrj</SOURCE></PROJECT>";
    QTest::newRow("second Empty stops") << QByteArray("<MAIN>" + first + "<PROJECT><NAME>Empty</NAME></PROJECT>" +
                                                      first + "</MAIN>")
                                        << QStringList{"/a.qrj"} << QStringList{"a.qrj"};
    QTest::newRow("missing source") << QByteArray("<MAIN><PROJECT><NAME>b.qrj</NAME></PROJECT></MAIN>")
                                    << QStringList{"????"} << QStringList{"b.qrj"};
    QTest::newRow("missing name") << QByteArray("<MAIN><PROJECT><SOURCE>/c.qrj</SOURCE></PROJECT></MAIN>")
                                  << QStringList{"/c.qrj"} << QStringList{"????"};
    QTest::newRow("other root") << QByteArray("<MENU>" + first + "</MENU>") << QStringList() << QStringList();
}

void TestRecent::loading()
{
    QFETCH(QByteArray, xml);
    QFETCH(QStringList, files);
    QFETCH(QStringList, names);
    QDir().mkpath(FDir->filePath(QStringLiteral("web")));
    QVERIFY(K7Test::WriteFile(Menu(), xml));
    TRecent recent(Menu());
    QCOMPARE(Files(recent), files);
    QStringList loadedNames;
    for (int i = 0; i < recent.Count(); ++i)
        loadedNames << recent.Items(i).Name;
    QCOMPARE(loadedNames, names);
    if (files == QStringList{"????"})
        QCOMPARE(recent.Items(0).Date, kNoDate);
}

void TestRecent::notWellFormedRaises()
{
    QDir().mkpath(FDir->filePath(QStringLiteral("web")));
    QVERIFY(K7Test::WriteFile(Menu(), "<MAIN><PROJECT>"));
    QVERIFY_THROWS_EXCEPTION(K7Exception, TRecent recent(Menu()));
}

void TestRecent::longTextsCut()
{
    TRecent recent(Menu());
    const QString longPath = QStringLiteral("/p/") + QString(300, QLatin1Char('x')) + QStringLiteral("ĉ.qrj");
    recent.Insert(longPath);
    QCOMPARE(recent.Items(0).FileName.size(), 255);
    QCOMPARE(recent.Items(0).Name.size(), 255);
    recent.Insert(QStringLiteral("Ação ĉ"), QStringLiteral("/p/y.qrj"), TRecentPosition::First, QString());
    QCOMPARE(recent.Items(0).Name, QStringLiteral("Ação ?"));
}

QTEST_GUILESS_MAIN(TestRecent)
#include "tst_recent.moc"
