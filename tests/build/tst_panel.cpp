// The operator panel's binary: its header, passwords, key tables, screens
// and field records, its place in the image, and the batch build of the
// panel fixture and the example walked by python3.
#include "build/driver/BinWriter.h"
#include "build/driver/Builder.h"
#include "build/image/ImageAssembler.h"
#include "build/panel/HMIBuilder.h"
#include "build/panel/HMIFieldRecords.h"
#include "build/result/BuildResult.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Devices.h"
#include "hardware/panel/HMI.h"
#include "hardware/panel/HMIScreen.h"
#include "hardware/panel/HMIWidgetAnimation.h"
#include "hardware/panel/HMIWidgetBargraph.h"
#include "hardware/panel/HMIWidgetSelector.h"
#include "hardware/panel/HMIWidgetStrings.h"
#include "hardware/panel/HMIWidgetText.h"
#include "model/archive/Archive.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReference.h"
#include "model/recipes/Recipes.h"
#include "model/services/CurrentController.h"
#include "platform/Dialogs.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "support/BuildFixtures.h"
#include "support/PanelProject.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace K7Test;

namespace {

// Gives lower-case digits without separators, so expected byte strings in this file must be
// written the same way.
QString Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

// The panel fixture in a temporary folder, built in process.
struct TPanelBuild {
    // Declaration order matters here: the message recorder and the scripted dialogs stand before
    // the project is made, and they outlive it, because members are destroyed in reverse order.
    TRecordedMessages Messages;
    TScriptedDialogs Dialogs;
    TDialogsScope DialogsScope{Dialogs};
    QTemporaryDir Dir;
    // The project file lies inside Dir, so Dir must be declared above this member and is removed
    // after it.
    std::unique_ptr<TProject> Project = MakePanelProject(Dir.filePath(QStringLiteral("panel.qrj")));
    // Borrowed from Project and read during construction, so it must stay below it.
    TController *Controller = Project->Controllers()[0];
    TBuilder Builder;

    // Looked up at every call instead of being kept, so it still answers correctly after
    // wideNavigationPanel has replaced the panel device.
    THMI &Panel() const { return *Controller->HMI(); }
    bool Build() { return Builder.Build(Controller); }
    // Reads the file from disk, so it shows the latest Build and needs one to have run.
    QByteArray Binary() const { return ReadFile(THMIBuilder::FileNameOf(*Controller)); }
    QString Log() const { return Messages.Sink.Build.join(QLatin1Char('\n')); }
    // Returns a number, not a yes or no, because one password can log the same message twice.
    int Count(const QString &message) const
    {
        int n = 0;
        // The match is anchored at the line's end and includes the bracket and two blanks before
        // the message, so the message must be the whole text: a longer line that merely ends with
        // the same words is not counted.
        for (const QString &line : Messages.Sink.Build)
            n += line.endsWith(QStringLiteral("]  ") + message) ? 1 : 0;
        return n;
    }
};

// Every entry of the project saved whole into its file, the image
// checksum left out.
QMap<QString, QByteArray> Documents(TProject &project)
{
    // Saving comes first because the entries are then read back from the file. The call therefore
    // overwrites the project's file as a side effect.
    TProjectFile(project).SaveProject(true);
    TArchive archive;
    archive.SetFileName(project.FileName);
    archive.OpenArchive();
    QMap<QString, QByteArray> documents;
    // The checksum element is cut out with its tags, so two snapshots that differ in that number
    // alone still compare equal.
    for (const QString &entry : archive.EntryNames())
        documents[entry] = QString::fromUtf8(archive.LoadXml(entry))
                               .replace(QRegularExpression(QStringLiteral("<crc>\\d+</crc>")), QString())
                               .toUtf8();
    archive.CloseArchive();
    return documents;
}

// Names the widgets that MakeField can make. The values pass through the test table as int and are
// cast back in fieldRecords.
enum TFieldCase {
    fcIntMax,
    fcDate,
    fcStrings,
    fcBarEmptyMin,
    fcAnimation,
    fcSelector,
    fcRealTooWide,
    fcIntTooWide,
    fcCellTooFar,
    fcMissingVariable,
};

// Size comes before row and column, and both positions count from 1. The caller owns the widget,
// which belongs to no screen.
template <class Field> std::unique_ptr<Field> NewField(const char *variable, int size, int row = 1, int column = 1)
{
    auto field = std::make_unique<Field>();
    field->SetVariable(QLatin1String(variable));
    field->SetSize(size);
    field->SetRow(row);
    field->SetColumn(column);
    return field;
}

std::unique_ptr<THMIWidget> MakeField(TFieldCase kind)
{
    switch (kind) {
    case fcIntMax:
    case fcIntTooWide:
    case fcCellTooFar: {
        // On a 20-column screen, row 14 and column 17 give cell (14 - 1) * 20 + (17 - 1) = 276,
        // beyond the last allowed cell 255. The other two cases sit at row 2, column 3, which is
        // cell 22.
        auto text = kind == fcCellTooFar ? NewField<THMIWidgetText>("SPEED", 4, 14, 17)
                                         : NewField<THMIWidgetText>("SPEED", kind == fcIntTooWide ? 15 : 4, 2, 3);
        text->SetMax(QStringLiteral("999"));
        return text;
    }
    case fcDate: {
        auto text = NewField<THMIWidgetText>("DAY", 4, 3);
        text->SetDisplayMask(QStringLiteral("dd/MM/yy"));
        return text;
    }
    case fcRealTooWide:
        return NewField<THMIWidgetText>("TEMPS", 15);
    case fcStrings: {
        auto strings = NewField<THMIWidgetStrings>("MODE", 4, 2);
        // One string is given on purpose: the expected record still has two entries, the second
        // filled with four blanks to the field's size.
        strings->SetStringList({QStringLiteral("Stop")});
        return strings;
    }
    case fcBarEmptyMin: {
        auto bar = NewField<THMIWidgetBargraph>("LEVEL", 4, 2);
        // An empty minimum differs from "0" in the widget, and fieldRecords checks that it is
        // still empty after the record is written.
        bar->SetMin(QString());
        return bar;
    }
    case fcAnimation: {
        // The field's own variable stays empty. RUN is the one variable named here, while
        // direction, speed and text are constants.
        auto animation = NewField<THMIWidgetAnimation>("", 4, 4);
        animation->SetEnableVariable(QStringLiteral("RUN"));
        animation->SetDirectionValue(advLeftToRight);
        animation->SetSpeedValue(2);
        animation->SetTextValue(QStringLiteral("ABC"));
        return animation;
    }
    case fcSelector: {
        auto selector = NewField<THMIWidgetSelector>("LAMP", 1);
        selector->SetPositions(4);
        return selector;
    }
    case fcMissingVariable:
        return NewField<THMIWidgetText>("NOPE", 4);
    }
    // Every enumerator returns above, so this is reached just by a number outside the enum.
    return nullptr;
}

} // namespace

// Qt Test finds the private slots by name: a slot ending in _data fills the table, and the slot of
// the same name runs once per row. Tests that build make their own project, so no row sees
// another's changes.
class TestPanel : public QObject {
    Q_OBJECT

private slots:
    void screenTextEncoding_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("encoded");
        // A run of blanks is written as 02 and its length, and rows are joined first: the 16
        // blanks after TEMP and the 2 before OK make one run of 18, hence 0212. The 16 after OK
        // give 0210.
        QTest::newRow("runs across rows") << 2 << 20 << QStringList{"TEMP", "  OK"} << "54454d5002124f4b0210";
        // Short lines are filled to the 4 columns, which gives 0202 after AB and after CD. EF
        // would be a third row on a 2-row screen and is dropped.
        QTest::newRow("lines past the last row") << 2 << 4 << QStringList{"AB", "CD", "EF"}
                                                 << "414202024344"
                                                    "0202";
        QTest::newRow("4 x 40 blanks") << 4 << 40 << QStringList{} << "02a0";
        // The length is one byte, so 320 blanks are split into 255 (ff) and 65 (41).
        QTest::newRow("a run longer than 255") << 8 << 40 << QStringList{} << "02ff0241";
        // 256 blanks leave one over after a run of 255, and a lone blank is written as plain 20,
        // not as a run of one.
        QTest::newRow("one blank left of a long run") << 1 << 256 << QStringList{} << "02ff20";
        QTest::newRow("a single blank") << 1 << 3 << QStringList{"A B"} << "412042";
        // Accented letters lose their accent. The two marks become blanks and join the empty sixth
        // column in a run of 3.
        QTest::newRow("accents and marks") << 1 << 6 << QStringList{"\u00e7\u00e3o^~"} << "63616f0203";
    }
    void screenTextEncoding()
    {
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(QStringList, lines);
        QFETCH(QString, encoded);
        QCOMPARE(Hex(THMIBuilder::EncodeScreenText(lines, rows, columns)), encoded);
    }

    void passwordChecks_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("digitErrors");
        QTest::addColumn<int>("lengthErrors");
        // The lower-case a and b are refused one by one, so the same message is expected twice.
        QTest::newRow("12ab") << "12ab" << 2 << 0;
        QTest::newRow("9 digits") << "123456789" << 0 << 1;
        QTest::newRow("8 hexadecimal digits") << "ABCDEF01" << 0 << 0;
    }
    void passwordChecks()
    {
        QFETCH(QString, password);
        QFETCH(int, digitErrors);
        QFETCH(int, lengthErrors);
        TPanelBuild p;
        p.Panel().SetPassword(0, password);
        // The build must succeed exactly when the row expects no error at all.
        QCOMPARE(p.Build(), digitErrors + lengthErrors == 0);
        QCOMPARE(p.Count(QStringLiteral("HMI Password #0 must have only 0..9 and A..F digits.")), digitErrors);
        QCOMPARE(p.Count(QStringLiteral("HMI Password #0 must be 8 digits maximum")), lengthErrors);
        // The file is written also after errors.
        QByteArray record = password.toLatin1().left(9);
        // The record is nine bytes, filled up with zeros: 12ab leaves five of them, while the
        // nine-digit password fills the record and leaves none.
        record.append(9 - record.size(), '\0');
        QCOMPARE(p.Binary().mid(THMIBuilder::Passwords, 9), record);
    }

    void headerWords_data()
    {
        QTest::addColumn<int>("alarmOn");
        QTest::addColumn<QString>("fTarget");
        QTest::addColumn<int>("onWord");
        QTest::addColumn<int>("fWord");
        // The time is stored in units of 100 ms, so 1600 becomes 16. The navigation target is
        // accepted in both spellings and gives 0xFFFF instead of a screen index.
        QTest::newRow("1600 ms, Navegação") << 1600 << "Navega\u00e7\u00e3o" << 16 << 0xFFFF;
        QTest::newRow("1000 ms, Navigation") << 1000 << "Navigation" << 10 << 0xFFFF;
        QTest::newRow("5000 ms, a screen") << 5000 << "Select" << 50 << 1;
        // The division drops the remainder: 1650 gives 16, not 17. Screen names are
        // case-sensitive, so "select" misses the screen "Select" at index 1 and gives 0xFFFF
        // without failing the build.
        QTest::newRow("1650 ms, no screen of that name") << 1650 << "select" << 16 << 0xFFFF;
    }
    void headerWords()
    {
        QFETCH(int, alarmOn);
        QFETCH(QString, fTarget);
        QFETCH(int, onWord);
        QFETCH(int, fWord);
        TPanelBuild p;
        p.Panel().SetTimeAlarmON(alarmOn);
        p.Panel().SetKeyFTarget(5, fTarget);
        QVERIFY2(p.Build(), qPrintable(p.Log()));
        const QByteArray panel = p.Binary();
        QCOMPARE(int(ReadW16(panel, 10)), onWord);
        // Table entries are 16-bit words, so key 5 lies ten bytes into the table.
        QCOMPARE(int(ReadW16(panel, THMIBuilder::KeyFTable + 2 * 5)), fWord);
    }

    void displayTypes_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("navigation");
        QTest::addColumn<int>("type");
        // F navigation leaves a 2 x 40 display at type 0, whereas it moves 4 x 40 from 2 to 3.
        QTest::newRow("2 x 40") << 2 << 40 << true << 0;
        QTest::newRow("2 x 16") << 2 << 16 << false << 0;
        QTest::newRow("4 x 40") << 4 << 40 << false << 2;
        QTest::newRow("4 x 40, F navigation") << 4 << 40 << true << 3;
        QTest::newRow("4 x 20, F navigation") << 4 << 20 << true << 1;
    }
    void displayTypes()
    {
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(bool, navigation);
        QFETCH(int, type);
        QCOMPARE(THMIBuilder::DisplayType(rows, columns, navigation), type);
    }

    // The catalog's 4 x 40 panel navigates with F keys: 14 F entries, the
    // screens at 222, each screen's own F1..F7 targets, and blank screens
    // of exactly its 160 cells.
    void wideNavigationPanel()
    {
        TPanelBuild p;
        TDevices &devices = *p.Controller->Devices();
        // The fixture's panel has to go before the new one is placed. Panel() and the screens are
        // looked up afterwards, so they belong to the new device.
        devices.Delete(devices.GetFirst(DC_HMI));
        PlacePanel(*p.Controller, 809);
        THMIScreen *main = p.Panel().Find(QStringLiteral("Main"));
        main->SetKeyFTarget(3, QStringLiteral("Alarm"));
        // There is no increment: deleting widget 0 moves the next one into its place, and the loop
        // ends when the count reaches zero.
        for (int i = 0; i < main->WidgetCount();)
            main->Delete(main->GetWidget(i));
        main->SetTexts({});
        QVERIFY2(p.Build(), qPrintable(p.Log()));
        const QByteArray panel = p.Binary();
        QCOMPARE(int(uint8_t(panel[0])), 3);
        QCOMPARE(int(ReadW16(panel, 24)), 222);
        // Entries run from 0 to 13, so index 14 is the word just past the last one.
        QCOMPARE(int(ReadW16(panel, THMIBuilder::KeyFTable + 2 * 14)), 0xFFFF);
        // The table starts with the number of screens. Six-byte screen records follow from 224: a
        // word of flags and field count, the block's offset and the text's offset.
        QCOMPARE(int(ReadW16(panel, 222)), 4);
        QCOMPARE(int(ReadW16(panel, 224)), 0x0005); // Init, key targets
        const int block = int(ReadW16(panel, 226));
        // Seven words, one for each F key. Target 3 is the fourth word and holds 3, the index of
        // the Alarm screen; ffff marks a key without a target.
        QCOMPARE(Hex(panel.mid(block, 14)), QStringLiteral("ffffffff0300ffffffffffffffff"));
        const int text = int(ReadW16(panel, 228));
        QCOMPARE(Hex(panel.mid(text, 2)), QStringLiteral("02a0"));
        // The second record starts at 230, so its block offset is at 232. It must equal the text's
        // offset plus the two bytes of the blank run.
        QCOMPARE(int(ReadW16(panel, 232)), text + 2); // the next screen's block follows
    }

    void panelWithoutScreens()
    {
        TPanelBuild p;
        // The alarm settings are cleared first, since a named alarm screen that no longer exists,
        // or too few alarm screens, would fail the build.
        p.Panel().SetFirstAlarmScreen(QString());
        p.Panel().SetAlarmQty(0);
        while (p.Panel().HMIScreens().Count() > 0)
            p.Panel().HMIScreens().Delete(p.Panel().HMIScreens().GetItem(0));
        QVERIFY2(p.Build(), qPrintable(p.Log()));
        const QByteArray panel = p.Binary();
        // The file ends right after the screen count at 218, which is zero, and the table offset
        // at 24 is 0xFFFF instead of an address.
        QCOMPARE(panel.size(), 220);
        QCOMPARE(int(ReadW16(panel, 24)), 0xFFFF);
        QCOMPARE(int(ReadW16(panel, 218)), 0);
    }

    // A panel that cannot hold its 16-bit offsets stops the build.
    void oversizedPanelStopsTheBuild()
    {
        TPanelBuild p;
        // Text without blanks cannot be shortened: 900 screens of 4 x 20 characters need 72000
        // bytes for their text alone, above the limit of 65535.
        const QString full(20, QLatin1Char('X'));
        for (int i = 0; i < 900; ++i)
            p.Panel().HMIScreens().Add()->SetTexts({full, full, full, full});
        // An intermediate last screen is an error of its own, so the last one is marked as the end
        // to keep the size as the reason for the failure.
        p.Panel().HMIScreens().GetItem(p.Panel().HMIScreens().Count() - 1)->SetNavigationStyle(nsEnd);
        QVERIFY(!p.Build());
        QVERIFY2(p.Log().contains(QStringLiteral("its 16-bit offsets reach 65535 bytes at most")), qPrintable(p.Log()));
    }

    void panelChecks_data()
    {
        // The number selects the branch in panelChecks. Values other than 0 and 1 fall into the
        // last branch, so a new row needs a branch of its own.
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("alarm screen missing") << 0 << "First HMI alarm screen Gone not found";
        QTest::newRow("too few alarm screens") << 1 << "There is not enough alarm screens";
        QTest::newRow("last screen intermediate")
            << 2 << "Screen Alarm is the last screen and its navigation style is set to Intermediate.";
    }
    void panelChecks()
    {
        QFETCH(int, change);
        QFETCH(QString, message);
        TPanelBuild p;
        if (change == 0)
            p.Panel().SetFirstAlarmScreen(QStringLiteral("Gone"));
        else if (change == 1)
            p.Panel().SetAlarmQty(2);
        else
            p.Panel().Find(QStringLiteral("Alarm"))->SetNavigationStyle(nsIntermediate);
        QVERIFY(!p.Build());
        // Exactly one line is expected, so a check that reports its error twice also fails here.
        QCOMPARE(p.Count(message), 1);
    }

    void maskConversion_data()
    {
        // Selects the converter, because the same letters mean different things: mm is %M in a
        // time of day but %g in a TIME mask.
        QTest::addColumn<bool>("time");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("converted");
        QTest::newRow("DATE") << false << "dd/MM/yyyy"
                              << "%d/%m/%Y";
        QTest::newRow("TIME_OF_DAY") << false << "HH:mm:ss"
                                     << "%H:%M:%S";
        QTest::newRow("12-hour clock") << false << "hh:mm"
                                       << "%I:%M";
        // The search starts again on its own result: ddd becomes %dd, which still contains dd, and
        // so becomes %%d.
        QTest::newRow("three d search again") << false << "ddd"
                                              << "%%d";
        // Longer groups must be matched before shorter ones: mmm gives %n, and trying mm first
        // would split it into %g and a stray m.
        QTest::newRow("TIME ms") << true << "mm:ss:mmm"
                                 << "%g:%l:%n";
        // A single d stands for tenths in a TIME mask, while dd in the row below stands for days.
        QTest::newRow("TIME tenths") << true << "ss:d"
                                     << "%l:%q";
        QTest::newRow("TIME days") << true << "dd hh:cc"
                                   << "%e %f:%o";
    }
    void maskConversion()
    {
        QFETCH(bool, time);
        QFETCH(QString, mask);
        QFETCH(QString, converted);
        QCOMPARE(time ? THMIFieldRecords::GetTimeFormatString(mask) : THMIFieldRecords::GetDateFormatString(mask),
                 converted);
    }

    void fieldRecords_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("message"); // empty: none logged
        // Words are stored low byte first. Size 4 gives a width of 5, then 16 is cell 22, 3412 is
        // address 0x1234 and e703 is the maximum of 999.
        QTest::newRow("INT with a maximum") << int(fcIntMax) << "0001 0516 3412 ffff e703"
                                            << "";
        // Row 3 starts at cell 40, hence 28. The record ends with the converted mask %d/%m/%y,
        // eight characters long, not with the mask as typed.
        QTest::newRow("DATE mask") << int(fcDate) << "8000 0828 2820 ffff 0800 0800 25642f256d2f2579"
                                   << "";
        // 0900 is the position of the strings in the writer: eight bytes of record come before
        // them, plus the one byte written ahead of the record.
        QTest::newRow("one string, two entries") << int(fcStrings) << "0214 0030 0402 0900 53746f70 20202020"
                                                 << "";
        QTest::newRow("bar graph without minimum") << int(fcBarEmptyMin) << "0114 1034 0400 6400 0000 ffff"
                                                   << "";
        // Row 4 starts at cell 60, hence 3c. 0030 is the address of RUN, and ABC appears near the
        // end as 414243.
        QTest::newRow("animation with constants")
            << int(fcAnimation) << "053c 0400 0030 ffff ffff 0200 0300 0300 414243ff"
            << "";
        QTest::newRow("selector") << int(fcSelector) << "4300 0030"
                                  << "";
        QTest::newRow("REAL of Size 15") << int(fcRealTooWide) << ""
                                         << "Screen Main.X Edit/View with Real variable can be a maximum of 14 "
                                            "digits wide.";
        // An INT field is one character wider than its Size, so 15 gives 16 and goes over the
        // limit. Refused fields leave no bytes behind.
        QTest::newRow("INT of Size 15") << int(fcIntTooWide) << ""
                                        << "Screen Main.X is 16 characters wide; a field shows 15 at most.";
        QTest::newRow("cell 276") << int(fcCellTooFar) << ""
                                  << "Screen Main.X lies on cell 276; a field must start on one of the first 256 "
                                     "cells.";
        QTest::newRow("missing variable") << int(fcMissingVariable) << ""
                                          << "Screen Main.X: Variable NOPE not found";
    }
    void fieldRecords()
    {
        QFETCH(int, field);
        QFETCH(QString, record);
        QFETCH(QString, message);
        TPanelBuild p;
        SetCurrentController(p.Controller);
        TGlobalDataBlock &globals = *p.Controller->GlobalDB();
        // No build runs in this test, so the addresses are set by hand. The expected records
        // repeat them, and changing one here means changing the rows too.
        globals.FindVariable(QStringLiteral("SPEED"))->SetIOAddress(0x1234);
        globals.FindVariable(QStringLiteral("DAY"))->SetIOAddress(0x2028);
        globals.FindVariable(QStringLiteral("MODE"))->SetIOAddress(0x3000);
        globals.FindVariable(QStringLiteral("LEVEL"))->SetIOAddress(0x3410);
        globals.FindVariable(QStringLiteral("RUN"))->SetIOAddress(0x3000);
        globals.FindVariable(QStringLiteral("LAMP"))->SetIOAddress(0x3000);
        const std::unique_ptr<THMIWidget> made = MakeField(TFieldCase(field));
        QStringList logged;
        // 20 is the number of columns used to work out the cells. Messages are collected through a
        // reference to logged, which must therefore outlive records.
        THMIFieldRecords records(globals, 20, [&](const QString &text) { logged << text; });
        TBinWriter out;
        out.W8(0); // records follow each other without alignment
        records.BuildWidget(*made, QStringLiteral("Main"), out);
        // The leading byte is cut off again, and the blanks in the expected text are there for
        // reading alone.
        QCOMPARE(Hex(out.Data().mid(1)), record.remove(QLatin1Char(' ')));
        // The widget's own name is replaced by X so that the table rows need not know it.
        for (QString &line : logged)
            line.replace(made->ToString(), QStringLiteral("X"));
        QCOMPARE(logged, message.isEmpty() ? QStringList() : QStringList{message});
        // The cast holds because this case makes a bar graph. Writing the record must not put a
        // default minimum back into the widget.
        if (field == fcBarEmptyMin)
            QCOMPARE(static_cast<THMIWidgetBargraph *>(made.get())->Min(), QString());
    }

    // The screen's field count includes a field that wrote no record.
    void fieldWithoutRecordStillCounts()
    {
        TPanelBuild p;
        auto *speed = static_cast<THMIWidgetText *>(p.Panel().Find(QStringLiteral("Main"))->GetWidget(0));
        // A Size of 15 makes the INT field too wide, so it logs an error and writes nothing.
        speed->SetSize(15);
        QVERIFY(!p.Build());
        const QByteArray panel = p.Binary();
        // The field count is the high byte of the screen's first word, and it still says 2. The
        // block now begins with the record of the second field.
        QCOMPARE(int(ReadW16(panel, 220)) >> 8, 2);
        const int block = int(ReadW16(panel, 222));
        QCOMPARE(int(ReadW16(panel, block)), 0x80); // the DATE field first
    }

    void recipesEnabledByPanelAndProgram()
    {
        TRecordedMessages messages;
        TScriptedDialogs dialogs;
        TDialogsScope scope(dialogs);
        QTemporaryDir dir;
        std::unique_ptr<TProject> project = MakeCallsProject(dir.filePath(QStringLiteral("calls.qrj")));
        TController *c = project->Controllers()[0];
        // This project is not the panel fixture, so the panel is placed here, before HMI() is used
        // to switch recipes on.
        PlacePanel(*c, 801);
        c->HMI()->SetEnableRecipes(true);
        TBuilder builder;
        QVERIFY2(builder.Build(c), qPrintable(messages.Sink.Build.join(QLatin1Char('\n'))));
        QCOMPARE(int(ReadW16(ReadFile(c->GetBinRecipesFileName()), 6)), 2);
    }

    // One build of the fixture: the tag file against its golden bytes,
    // xmllint and python's reading; the image walked; the project left as
    // it was.
    void fixtureBuildInProcess()
    {
        TPanelBuild p;
        // The first compile names the direct addresses the programs use
        // among the globals; from then on a build leaves the project as
        // it is.
        QVERIFY2(p.Build(), qPrintable(p.Log()));
        // Taken between the two builds, so the comparison at the end covers what the second build
        // and the saving of the image changed.
        const QMap<QString, QByteArray> before = Documents(*p.Project);
        QVERIFY2(p.Build(), qPrintable(p.Log()));
        TImageAssembler(p.Builder).SaveImage();
        const QString tags = p.Controller->OPCFileName();
        QCOMPARE(RunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), tags}), 0);
        const QString golden = QStringLiteral(K7_SOURCE_DIR "/tests/build/golden/panel.tagsOPC.xml");
        // With this variable set, the golden file is replaced by the present output, and the
        // comparison below then passes whatever was built. Set it when a change of the tag file is
        // intended.
        if (qEnvironmentVariableIsSet("K7_UPDATE_GOLDEN"))
            WriteFile(golden, ReadFile(tags));
        QCOMPARE(ReadFile(tags), ReadFile(golden));
        QByteArray walk;
        const QString script = QStringLiteral(K7_SOURCE_DIR "/tests/build/walk_panel.py");
        QVERIFY2(RunTool(QStringLiteral("python3"), {script, QStringLiteral("tags"), tags}, &walk) == 0,
                 walk.constData());
        const QString image = p.Dir.filePath(QStringLiteral("bin/Controller1.bin"));
        QVERIFY2(RunTool(QStringLiteral("python3"), {script, QStringLiteral("image"), image, p.Project->FileName, tags},
                         &walk) == 0,
                 walk.constData());
        const TMainFAT &fat = p.Builder.FMainFAT;
        // The file system table is the last part counted in the image size, 128 bytes from its
        // address.
        QCOMPARE(p.Builder.Result().ImageSize(), int(fat.FFileSystemTableAddress + 128));
        // The panel's binary closes the image: its address plus its size must reach the exact end
        // of the file.
        QCOMPARE(int(fat.FHMIAddress) + p.Builder.Result().PanelSize(), int(ReadFile(image).size()));
        const QMap<QString, QByteArray> after = Documents(*p.Project);
        // The keys are compared first, because the loop below goes through the old entries and
        // would miss one that was added.
        QCOMPARE(after.keys(), before.keys());
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
    }

    // `k7soft <folder>` builds the example and the fixture with exit 0; the
    // fixture's image copy is walked by python3. Keeping the project in the
    // controller is the download's switch, not saved with the project, so
    // the batch image lists the tag file alone.
    void batchBuildOfExampleAndFixture()
    {
        QTemporaryDir dir;
        QTemporaryDir documents;
        QVERIFY(QFile::copy(QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj"),
                            dir.filePath(QStringLiteral("sample.qrj"))));
        const QString fixture = dir.filePath(QStringLiteral("panel.qrj"));
        {
            // The recorder lives in this block alone and is gone before the program is run.
            TRecordedMessages messages;
            WritePanelProject(fixture);
        }
        // The second folder keeps the run's documents apart from the folder whose projects are
        // counted below.
        const TBatchRun run = RunK7soft(dir.path(), documents.path());
        QVERIFY2(run.ExitCode == 0, qPrintable(run.Lines.join(QLatin1Char('\n'))));
        QCOMPARE(run.Lines.last(), QStringLiteral("2 files found."));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("sample.bin"))));
        QByteArray walk;
        // The dash takes the place of the project file that the in-process test passes, as this
        // image holds no project. The tags are checked against the golden file, which ties the
        // batch output to the in-process build.
        const int walked = RunTool(QStringLiteral("python3"),
                                   {QStringLiteral(K7_SOURCE_DIR "/tests/build/walk_panel.py"), QStringLiteral("image"),
                                    dir.filePath(QStringLiteral("panel.bin")), QStringLiteral("-"),
                                    QStringLiteral(K7_SOURCE_DIR "/tests/build/golden/panel.tagsOPC.xml")},
                                   &walk);
        QVERIFY2(walked == 0, walk.constData());
    }
};

// Runs the tests without a graphical application, which is enough because the dialogs are
// scripted.
QTEST_GUILESS_MAIN(TestPanel)
#include "tst_panel.moc"
