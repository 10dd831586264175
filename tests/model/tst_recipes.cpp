// Recipes: frame limits and validation against the global variables,
// renaming, frame texts and the recipes document.

#include "model/archive/Archive.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECDataTypes.h"
#include "model/library/SystemLibraries.h"
#include "model/recipes/Recipes.h"
#include "platform/K7Exception.h"
#include "support/TestPou.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace K7Test;

namespace {

// Adds variable number of the group, counting from 1. Offset and address count from 0 in two-byte
// steps: %MW5 in the group starting at 1000 gets offset 4 and address 1000 + 4 * 2 = 1008. The
// addresses and sizes expected in binary() rest on this layout.
void Declare(TIECGlobalVariables &group, const QString &name, int number)
{
    TGlobalVariableProperties p;
    p.Name = name;
    p.DataType = IECDataTypes().Find(QStringLiteral("INT"));
    p.IECName = group.Prefix + QString::number(number);
    p.Offset = number - 1;
    p.Address = group.InitialAddress + uint32_t(number - 1) * 2;
    group.Add(p);
}

} // namespace

// One controller and one set of global variables, built in initTestCase, serve the whole run,
// while init gives each test function and each data row a fresh TRecipes. A test may therefore
// change its frames freely, but a change to FController or FGlobals is seen by the tests after it.
class TestRecipes : public QObject {
    Q_OBJECT

    TRecordedMessages FMessages;
    TTestController FController;
    TGlobalDataBlock FGlobals;
    // Declared last, so it is destroyed first, while the controller it was given a pointer to
    // still exists.
    std::unique_ptr<TRecipes> FRecipes;

    // Turns the outcome of Add into text that can be compared: the message of the K7Exception, or
    // an empty string when the frame was accepted. An accepted frame stays in FRecipes.
    QString Refusal(const QString &init, const QString &end)
    {
        try {
            FRecipes->Add(init, end);
        } catch (const K7Exception &e) {
            return e.Message();
        }
        return QString();
    }

private slots:
    void initTestCase()
    {
        LoadSystemLibraries(QStringLiteral("K7M"));
        TIECGlobalVariables *words = FGlobals.UserArea.AddVariables(40, 1000, 1, 0, QStringLiteral("%MW"), false, 2);
        TIECGlobalVariables *others = FGlobals.UserArea.AddVariables(40, 2000, 1, 0, QStringLiteral("%MD"), false, 2);
        // Of the ten words, number 2 alone has a symbolic name, so "Speed" and "%MW2" are two ways
        // to reach the same variable.
        for (int number = 1; number <= 10; ++number)
            Declare(*words, number == 2 ? QStringLiteral("Speed") : QString(), number);
        // A variable in a second group, needed for the frame whose ends lie in different areas.
        Declare(*others, QStringLiteral("Other"), 1);
        FController.Globals = &FGlobals;
    }
    void cleanupTestCase() { FreeSystemLibraries(); }
    void init()
    {
        FRecipes = std::make_unique<TRecipes>(&FController);
        // Has to be set before a frame is added by its two variables; limits() shows that an
        // object without it refuses the first one.
        FRecipes->MaxFrames = 4;
    }

    void limits()
    {
        TRecipes fresh(&FController);
        QCOMPARE(fresh.MaxUserDefinedRecipes, 64);
        // The same pair is accepted by FRecipes just below, so the refusal comes from the frame
        // limit that was not set here, not from the addresses.
        QVERIFY_THROWS_EXCEPTION(K7Exception, fresh.Add(QStringLiteral("%MW1"), QStringLiteral("%MW2")));
        for (int i = 0; i < 4; ++i)
            FRecipes->Add(QStringLiteral("%MW1"), QStringLiteral("%MW2"));
        QCOMPARE(Refusal(QStringLiteral("%MW1"), QStringLiteral("%MW2")),
                 QStringLiteral("It is allowed up to 4 frames"));
        QCOMPARE(FRecipes->Count(), 4);
    }

    void validation_data()
    {
        QTest::addColumn<QString>("init");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("storedInit");
        QTest::addColumn<QString>("storedEnd");
        QTest::newRow("lower case") << "%mw1"
                                    << "%mw10"
                                    << ""
                                    << "%MW1"
                                    << "%MW10";
        // A symbolic name is found whatever its case and is stored as the IEC name, so later code
        // meets a single form.
        QTest::newRow("symbolic") << "speed"
                                  << "%MW5"
                                  << ""
                                  << "%MW2"
                                  << "%MW5";
        // Despite the wording of the message in the next row, equal ends are valid and make a
        // frame of one variable.
        QTest::newRow("equal") << "%MW3"
                               << "%MW3"
                               << ""
                               << "%MW3"
                               << "%MW3";
        QTest::newRow("reversed") << "%MW10"
                                  << "%MW1"
                                  << "Init Address must be lower than end address"
                                  << ""
                                  << "";
        QTest::newRow("two groups") << "%MW1"
                                    << "Other"
                                    << "Both variables must be in the same area"
                                    << ""
                                    << "";
        // Both names are unknown and the message names the first, which fixes the order of the
        // checks: init before end.
        QTest::newRow("unknown init") << "Nothing"
                                      << "Gone"
                                      << "Variable Nothing not found"
                                      << ""
                                      << "";
        QTest::newRow("unknown end") << "%MW1"
                                     << "Gone"
                                     << "Variable Gone not found"
                                     << ""
                                     << "";
    }
    void validation()
    {
        QFETCH(QString, init);
        QFETCH(QString, end);
        QFETCH(QString, error);
        QFETCH(QString, storedInit);
        QFETCH(QString, storedEnd);
        QCOMPARE(Refusal(init, end), error);
        // A refused frame must not stay behind in the list. The stored columns have no meaning for
        // such rows, so the row ends here.
        if (!error.isEmpty()) {
            QCOMPARE(FRecipes->Count(), 0);
            return;
        }
        QCOMPARE(FRecipes->GetItem(0)->InitVar, storedInit);
        QCOMPARE(FRecipes->GetItem(0)->EndVar, storedEnd);
    }

    void validateAll()
    {
        // Add() without arguments makes an empty frame and the fields are set directly, which gets
        // names past the checks that Add(init, end) makes. ValidateAll then has something to
        // convert and something to refuse.
        FRecipes->Add()->InitVar = QStringLiteral("Speed");
        FRecipes->GetItem(0)->EndVar = QStringLiteral("%MW3");
        FRecipes->Add()->InitVar = QStringLiteral("%MW4");
        FRecipes->GetItem(1)->EndVar = QStringLiteral("%MW1");
        try {
            FRecipes->ValidateAll();
            QFAIL("the second frame is reversed");
        } catch (const K7Exception &e) {
            // The frame number in the message counts from 0, so 1 is the second frame.
            QCOMPARE(e.Message(), QStringLiteral("Recipe Frame 1: Init Address must be lower than end address"));
        }
        QCOMPARE(FRecipes->GetItem(0)->InitVar, QStringLiteral("%MW2")); // validated before the failure
    }

    void replaceVariableAndText()
    {
        for (int i = 0; i < 3; ++i)
            FRecipes->Add(QStringLiteral("%MW5"), QStringLiteral("%MW8"));
        QCOMPARE(FRecipes->GetItem(2)->Text(2), QStringLiteral("002 (%MW5/%MW8)"));
        // The old name is matched without regard to case and the new one is stored in its IEC
        // spelling, so %mw8 and %mw9 given here turn %MW8 into %MW9.
        FRecipes->ReplaceVariable(QStringLiteral("%mw8"), QStringLiteral("%mw9"));
        QCOMPARE(FRecipes->GetItem(0)->EndVar, QStringLiteral("%MW9"));
        QVERIFY(FRecipes->Modified());
    }

    void documentRoundTrip()
    {
        FRecipes->MaxUserDefinedRecipes = 12;
        FRecipes->Add(QStringLiteral("%MW1"), QStringLiteral("%MW4"));
        FRecipes->Add(QStringLiteral("Speed"), QStringLiteral("%MW9"));
        QTemporaryDir dir;
        TArchive archive;
        archive.SetFileName(dir.filePath(QStringLiteral("p.qrj")));
        archive.CreateArchive();
        // Set by hand so that the check after the save proves that writing to the archive clears
        // the flag.
        FRecipes->SetModified(true);
        FRecipes->GetAsXmlStream(QStringLiteral("PLC1.recipes.xml"), archive);
        QVERIFY(!FRecipes->Modified());
        const QByteArray document = FRecipes->GetAsXmlStream();

        TRecipes read(&FController);
        // The reader has no MaxFrames set, yet it takes both frames: loading does not apply the
        // limit that Add(init, end) enforces.
        read.SetFromXmlStream(QStringLiteral("PLC1.recipes.xml"), archive, QStringLiteral("PLC1"));
        QCOMPARE(read.MaxUserDefinedRecipes, 12);
        QCOMPARE(read.GetAsXmlStream(), document);
        QVERIFY(!read.Modified());

        // No entry: nothing changes.
        read.SetFromXmlStream(QStringLiteral("PLC1.none.xml"), archive, QStringLiteral("PLC1"));
        QCOMPARE(read.Count(), 2);
    }

    void readerEdgeCases()
    {
        TRecipes read(&FController);
        // The element inside frames may have any tag name. A missing max leaves 64, a missing end
        // gives an empty name, and names are not checked or converted while reading.
        read.SetFromXmlStream(QByteArray("<recipes><frames><any><init>%mw1</init></any></frames></recipes>"),
                              QStringLiteral("PLC1"));
        QCOMPARE(read.MaxUserDefinedRecipes, 64);
        QCOMPARE(read.Count(), 1);
        QCOMPARE(read.GetItem(0)->InitVar, QStringLiteral("%mw1")); // as it is
        QCOMPARE(read.GetItem(0)->EndVar, QString());

        // Negative, zero and non-numeric values must not replace the 64.
        for (const char *max : {"<max>-3</max>", "<max>0</max>", "<max>many</max>"}) {
            read.SetFromXmlStream(QByteArray("<recipes>") + max + "</recipes>", QStringLiteral("PLC1"));
            QCOMPARE(read.MaxUserDefinedRecipes, 64);
        }

        read.SetFromXmlStream(QByteArray("<tasks/>"), QStringLiteral("PLC1"));
        QCOMPARE(FMessages.Sink.Messages.last(), QStringLiteral("PLC1 Recipe data corrupted."));
        // The frame from the first document is still there: neither a document without a frames
        // element nor one with another root empties the list. The wrong root is reported as a
        // message, not raised.
        QCOMPARE(read.Count(), 1);
    }

    void binary_data()
    {
        QTest::addColumn<QString>("frames"); // init-end numbers of %MW
        QTest::addColumn<int>("recipes");
        QTest::addColumn<int>("firmware");
        QTest::addColumn<int>("enabling"); // 1 program, 2 panel, 3 both
        QTest::addColumn<QString>("error");
        // Expected word at offset 6 of the result; -1 stands for a row where Build gives no bytes.
        QTest::addColumn<int>("word6");
        QTest::newRow("program") << "1-5 6-8" << 3 << 64 << 1 << "" << 1;
        QTest::newRow("panel") << "1-5 6-8" << 3 << 64 << 2 << "" << 0;
        QTest::newRow("both") << "1-5 6-8" << 3 << 64 << 3 << "" << 2;
        QTest::newRow("no recipe") << "1-5" << 0 << 64 << 1 << "" << 1;
        // The largest amount that fits. Frame 1-5 holds 10 bytes of data but takes 12 per recipe,
        // and 5120 * 12 = 61440, exactly the maximum; one more recipe gives the 61452 of the next
        // row.
        QTest::newRow("memory full") << "1-5" << 5120 << 9999 << 1 << "" << 1;
        QTest::newRow("memory exceeded")
            << "1-5" << 5121 << 9999 << 1
            << "Used recipes memory:61452 bytes.   Max. recipes memory:61440 bytes.   Allowed recipes amount: 5120"
            << -1;
        QTest::newRow("no frame") << "" << 3 << 64 << 1 << "Recipes enabled but no frame configured." << -1;
        QTest::newRow("beyond the firmware") << "1-5" << 65 << 64 << 1 << "Max. of 64 recipes are allowed" << -1;
        QTest::newRow("17 frames") << QStringLiteral("1-1 ").repeated(17) << 3 << 64 << 1
                                   << "Max. of 16 recipes frames are allowed" << -1;
        QTest::newRow("frame ending before its start")
            << "5-1" << 3 << 64 << 1 << "Recipe frame 000 (%MW5/%MW1) ends before it starts." << -1;
        // With neither side enabled Build returns no bytes and raises nothing, unlike the refused
        // rows above.
        QTest::newRow("disabled") << "1-5" << 3 << 64 << 0 << "" << -1;
    }
    void binary()
    {
        QFETCH(QString, frames);
        QFETCH(int, recipes);
        QFETCH(int, firmware);
        QFETCH(int, enabling);
        QFETCH(QString, error);
        QFETCH(int, word6);
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        // Relative paths used during Build resolve inside the temporary folder, which is given a
        // bin folder beforehand.
        QDir::setCurrent(dir.path());
        QDir().mkpath(QStringLiteral("bin"));
        FController.SetName(QStringLiteral("PLC1"));
        TRecipeHandshake handshake;
        QCOMPARE(handshake.LoadTag, uint16_t(0xFFFF));
        for (const QString &frame : frames.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // The unchecked Add() is needed here: 17 frames exceed the MaxFrames of 4 and 5-1 is
            // reversed, and both must reach Build, whose own checks are under test.
            TRecipeFrame *added = FRecipes->Add();
            added->InitVar = QStringLiteral("%MW") + frame.section(QLatin1Char('-'), 0, 0);
            added->EndVar = QStringLiteral("%MW") + frame.section(QLatin1Char('-'), 1, 1);
        }
        FRecipes->MaxUserDefinedRecipes = recipes;
        FRecipes->MaxFirmwareRecipes = firmware;
        handshake.EnabledByProgram = enabling & 1;
        handshake.EnabledByHmi = enabling & 2;
        QString raised;
        QByteArray bytes;
        try {
            bytes = FRecipes->Build(handshake);
        } catch (const K7Exception &e) {
            raised = e.Message();
        }
        // Restored before the results are compared, because a failing QCOMPARE returns at once and
        // would leave later tests in a folder that is about to be deleted.
        QDir::setCurrent(previous);
        QCOMPARE(raised, error);
        QCOMPARE(bytes.isEmpty(), word6 < 0);
        if (word6 < 0)
            return;
        // Reads a 16-bit value, low byte first: E8 03 gives 232 + 3 * 256 = 1000. The uchar casts
        // keep bytes above 7F from turning negative.
        auto word = [&](int offset) { return int(uchar(bytes[offset])) | int(uchar(bytes[offset + 1])) << 8; };
        QCOMPARE(word(6), word6);
        // The length word does not count the six bytes up to and including itself: 36 bytes in
        // total give 30.
        QCOMPARE(word(4), int(bytes.size()) - 6);
        const int count = word(18);
        QCOMPARE(word(20), recipes);
        // A 22-byte head, four bytes per frame and two per recipe: two frames and three recipes
        // give 22 + 8 + 6 = 36.
        QCOMPARE(int(bytes.size()), 22 + 4 * count + 2 * recipes);
        if (frames == QLatin1String("1-5 6-8")) {
            // Each frame entry is a start address and a length in bytes: %MW1 to %MW5 start at
            // 1000 and take 10, and %MW6 to %MW8 take 6.
            QCOMPARE(word(22), 1000);
            QCOMPARE(word(24), 10);
            QCOMPARE(word(28), 6);
            // The recipe table follows the two frame entries and holds where each recipe starts.
            // The step is 20, not the 16 bytes of data, which agrees with two extra bytes per
            // frame: 12 + 8.
            QCOMPARE(word(30), 0);
            QCOMPARE(word(32), 20);
            QCOMPARE(word(34), 40);
        }
    }
};

QTEST_GUILESS_MAIN(TestRecipes)
#include "tst_recipes.moc"
