/*
 * Exercises the platform layer without a window: printf-like formatting, Windows-1252 text, INI
 * files, translation catalogs, scripted dialogs, spare cores and the plug-in preload. Qt Test runs
 * the private slots in declared order, on one object in one process, and calls a slot's _data
 * partner first to fill the table its rows come from. The INI checks load a text, read or edit it,
 * and compare the result exactly, often through a second TIniFile. The language, the installed
 * dialogs, the thread's pinning and the database connections could outlast a slot, so each slot
 * that changes one puts it back.
 */
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/K7Exception.h"
#include "platform/MoCatalog.h"
#include "platform/PluginPreload.h"
#include "platform/SpareCores.h"
#include "platform/Translate.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <optional>
#include <sched.h>

// A new check needs a private slot here; a table of rows goes in a slot of the same name with
// _data added. Q_OBJECT in a .cpp file is why the moc output is included at the end.
class TestPlatform : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void format_data();
    void format();
    void cp1252RoundTrip();
    void iniReadsAndKeepsLayout();
    void iniFileKeepsItsEncoding_data();
    void iniFileKeepsItsEncoding();
    void iniIntegers_data();
    void iniIntegers();
    void iniLines_data();
    void iniLines();
    void iniForEachValue();
    void iniWriteAddsNoLine_data();
    void iniWriteAddsNoLine();
    void iniCopyOutlivesItsSource();
    void iniLookupsFollowEdits();
    void moCatalogRejectsDamage();
    void translationSwitchesAtRunTime();
    void scriptedDialogs();
    void spareCoresFollowThePinning();
    void pluginPreloadBesideTheStart();
};

// One row for each rule of Format. The arguments travel as a QVariantList, so one table can hold
// numbers and strings alike.
void TestPlatform::format_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("expected");
    QTest::newRow("line tag") << "[Line %4.4d]" << QVariantList{7} << "[Line 0007]";
    QTest::newRow("line tag wide") << "[Line %4.4d]" << QVariantList{12345} << "[Line 12345]";
    // The precision counts digits and not the sign: -7 gets four digits behind its minus, five
    // characters in all.
    QTest::newRow("negative padded") << "%4.4d" << QVariantList{-7} << "-0007";
    QTest::newRow("strings") << "%s and %s" << QVariantList{"a", "b"} << "a and b";
    QTest::newRow("percent") << "100%% %d" << QVariantList{1} << "100% 1";
    QTest::newRow("hex") << "%x %4.4X" << QVariantList{255, 255} << "ff 00FF";
    // The decimal separator must stay a point, whatever the user's locale writes.
    QTest::newRow("fixed C locale") << "%.2f" << QVariantList{1.5} << "1.50";
    QTest::newRow("width") << "[%5s|%-5s]" << QVariantList{"ab", "cd"} << "[   ab|cd   ]";
    // A specifier left without an argument stays in the text as it was written.
    QTest::newRow("missing argument") << "%s %d" << QVariantList{"x"} << "x %d";
}

// Format is called with a braced list, so each length of list has its own call here. A row with
// another number of arguments needs a new case: without one, out stays empty and the comparison
// fails.
void TestPlatform::format()
{
    QFETCH(QString, pattern);
    QFETCH(QVariantList, args);
    QFETCH(QString, expected);
    QString out;
    switch (args.size()) {
    case 1:
        out = Format(pattern, {args[0]});
        break;
    case 2:
        out = Format(pattern, {args[0], args[1]});
        break;
    }
    QCOMPARE(out, expected);
}

void TestPlatform::cp1252RoundTrip()
{
    const QString text = QStringLiteral("Ação €‚ƒ„ Mèche ÿ");
    const QByteArray bytes = ToCp1252(text);
    // One byte for each character. The next line relies on it: the position of the euro sign in
    // the text is also its position in the bytes.
    QCOMPARE(bytes.size(), text.size());
    QCOMPARE(quint8(bytes.at(text.indexOf(QChar(0x20AC)))), quint8(0x80));
    QCOMPARE(FromCp1252(bytes), text);
    QVERIFY(!IsCp1252(QStringLiteral("漢")));
    // A character without a code becomes a question mark and is lost, which is what IsCp1252 lets
    // a caller find out beforehand.
    QCOMPARE(ToCp1252(QStringLiteral("漢")), QByteArray("?"));
    // Every byte survives the way back and forth.
    QByteArray all;
    // The loop includes the five codes Windows-1252 leaves undefined (81, 8D, 8F, 90 and 9D in
    // hex). Each must still become a character of its own, or it could not come back as the same
    // byte.
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    QCOMPARE(ToCp1252(FromCp1252(all)), all);
}

void TestPlatform::iniReadsAndKeepsLayout()
{
    TIniFile ini;
    ini.LoadFromText(QStringLiteral("; comment\r\n[Simulator]\r\nTcpPort = 9003\r\n\r\n[ide]\r\nzoom=80\r\n"));
    // Section and key are asked for in other letter cases than the text has, and the blanks around
    // the equals sign are no part of key or value.
    QCOMPARE(ini.ReadInteger(QStringLiteral("simulator"), QStringLiteral("tcpport"), 9002), 9003);
    QCOMPARE(ini.ReadInteger(QStringLiteral("simulator"), QStringLiteral("missing"), 9002), 9002);
    QCOMPARE(ini.ReadString(QStringLiteral("nosection"), QStringLiteral("x"), QStringLiteral("d")),
             QStringLiteral("d"));
    ini.WriteInteger(QStringLiteral("SIMULATOR"), QStringLiteral("useReadInfo"), 1);
    ini.WriteString(QStringLiteral("new"), QStringLiteral("k"), QStringLiteral("v w"));
    // A new key goes below the last key of its section and above the blank line that ends it; a
    // new section goes to the very end. TcpPort loses the blanks around its equals sign, while the
    // comment and the order of lines stay.
    QCOMPARE(ini.ToText(), QStringLiteral("; comment\r\n[Simulator]\r\nTcpPort=9003\r\nuseReadInfo=1\r\n\r\n"
                                          "[ide]\r\nzoom=80\r\n[new]\r\nk=v w\r\n"));
    QTemporaryDir dir;
    QVERIFY(ini.SaveAs(dir.filePath(QStringLiteral("a.ini"))));
    TIniFile back(dir.filePath(QStringLiteral("a.ini")));
    QCOMPARE(back.ReadString(QStringLiteral("new"), QStringLiteral("K"), QString()), QStringLiteral("v w"));
    // SaveAs makes no folders: a path through a missing one is reported as false.
    QVERIFY(!ini.SaveAs(dir.filePath(QStringLiteral("missing/folder/a.ini"))));
}

void TestPlatform::iniFileKeepsItsEncoding_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("written"); // the value written to [tools] calculator
    QTest::addColumn<QByteArray>("saved");
    // The same folder in both encodings: the accented letter is C3 A9 in UTF-8 and the single byte
    // E9 in Windows-1252. E9 before a backslash is not valid UTF-8, so the second text cannot pass
    // for the first.
    const QByteArray utf8 = "[environmentOptions]\r\nprojectDefaultFolder=C:\\Jos\xC3\xA9\\Projetos\r\n";
    const QByteArray ansi = "[environmentOptions]\r\nprojectDefaultFolder=C:\\Jos\xE9\\Projetos\r\n";
    QTest::newRow("UTF-8") << utf8 << "Calculadora \u20AC"
                           << utf8 + "[tools]\r\ncalculator=Calculadora \xE2\x82\xAC\r\n";
    // The mark is read over and not written back: the expected bytes start directly with the
    // section line.
    QTest::newRow("UTF-8 with a byte-order mark")
        << "\xEF\xBB\xBF" + utf8 << "Calculadora \u20AC" << utf8 + "[tools]\r\ncalculator=Calculadora \xE2\x82\xAC\r\n";
    // As Windows' profile functions write it: stays Windows-1252.
    QTest::newRow("Windows-1252") << ansi << "Calculadora \u20AC"
                                  << ansi + "[tools]\r\ncalculator=Calculadora \x80\r\n";
    // A character Windows-1252 lacks turns the whole file into UTF-8.
    QTest::newRow("Windows-1252, then a character it lacks")
        << ansi << "Kalkulator \u0141" << utf8 + "[tools]\r\ncalculator=Kalkulator \xC5\x81\r\n";
}

// config.ini written by another program in either encoding: its accented
// folder is read as the letters it holds, and a save keeps every line.
void TestPlatform::iniFileKeepsItsEncoding()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, written);
    QFETCH(QByteArray, saved);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("config.ini"));
    QVERIFY(K7Test::WriteFile(name, file));
    TIniFile ini(name);
    QCOMPARE(ini.ReadString(QStringLiteral("environmentOptions"), QStringLiteral("projectDefaultFolder"), QString()),
             QStringLiteral("C:\\Jos\u00E9\\Projetos"));
    // The files have no [tools] section, so this write has to add one at the end.
    ini.WriteString(QStringLiteral("tools"), QStringLiteral("calculator"), written);
    QVERIFY(ini.Save());
    // Compared as bytes: a TIniFile reading its own output could hide a change of encoding.
    QCOMPARE(K7Test::ReadFile(name), saved);
    QCOMPARE(TIniFile(name).ReadString(QStringLiteral("tools"), QStringLiteral("calculator"), QString()), written);
}

// Every row is read with -1 as the default, so no row may use -1 as a number that was really read.
void TestPlatform::iniIntegers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("decimal") << "42" << 42;
    QTest::newRow("negative") << "-3" << -3;
    QTest::newRow("dollar hex") << "$FF" << 255;
    QTest::newRow("0x hex") << "0x1f" << 31;
    // Hex values may fill all 32 bits: $FF000000 is 4278190080, beyond the largest int, and comes
    // back as the int with the same bits, -16777216.
    QTest::newRow("32-bit pattern") << "$FF000000" << int(0xFF000000u);
    // The whole text must be a number; the leading 12 is not taken on its own.
    QTest::newRow("garbage gives default") << "12a" << -1;
    QTest::newRow("empty gives default") << "" << -1;
}

void TestPlatform::iniIntegers()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    TIniFile ini;
    ini.LoadFromText(QStringLiteral("[s]\nk=") + text + QStringLiteral("\n"));
    QCOMPARE(ini.ReadInteger(QStringLiteral("s"), QStringLiteral("k"), -1), expected);
}

// Each row gives a text, what reading k in s finds, and the text written back. Line ends come out
// as CR LF whatever they were, and a missing last one is added.
void TestPlatform::iniLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");   // of key k in section s
    QTest::addColumn<QString>("written"); // ToText()
    QTest::newRow("no line end at the end") << "[s]\nk=1"
                                            << "1"
                                            << "[s]\r\nk=1\r\n";
    QTest::newRow("blank last line kept") << "[s]\nk=1\n\n"
                                          << "1"
                                          << "[s]\r\nk=1\r\n\r\n";
    // Only LF ends a line here, with or without a CR before it. This is therefore one line that
    // opens with a bracket but does not close with one: no section starts, and the text is kept
    // with its CR inside.
    QTest::newRow("lone CR ends no line") << "[s]\rk=1\n"
                                          << ""
                                          << "[s]\rk=1\r\n";
    // Blanks around the names and the value go, also in the text written back; the one inside "a
    // b" belongs to the value.
    QTest::newRow("blanks around names and value") << " [ s ] \r\n  k  =  a b  \r\n"
                                                   << "a b"
                                                   << "[s]\r\nk=a b\r\n";
    QTest::newRow("comment with equals") << "[s]\n; k=1\nk=2\n"
                                         << "2"
                                         << "[s]\r\n; k=1\r\nk=2\r\n";
    // A line with nothing before the equals sign is no key, so it is not tidied either: its
    // leading blank survives.
    QTest::newRow("blank key is kept as text") << "[s]\n = 1\n"
                                               << ""
                                               << "[s]\r\n = 1\r\n";
    // The first of the two keys answers, since K and k are the same name, yet both lines are
    // written back.
    QTest::newRow("first of a repeated key") << "[s]\nk=1\nK=2\n"
                                             << "1"
                                             << "[s]\r\nk=1\r\nK=2\r\n";
    QTest::newRow("empty section name") << "[]\nk=1\n[s]\n"
                                        << ""
                                        << "[]\r\nk=1\r\n[s]\r\n";
}

void TestPlatform::iniLines()
{
    QFETCH(QString, text);
    QFETCH(QString, value);
    QFETCH(QString, written);
    TIniFile ini;
    ini.LoadFromText(text);
    // The section is asked for as a capital S, so each row also depends on names matching without
    // regard to case.
    QCOMPARE(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), value);
    QCOMPARE(ini.ToText(), written);
}

void TestPlatform::iniWriteAddsNoLine_data()
{
    // Written into "[s]\nk=old\n", saved and read again: either the one
    // key reads back as written, or nothing was written at all.
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("writable");
    const QString s = QStringLiteral("s"), k = QStringLiteral("k");
    QTest::newRow("plain") << s << "n"
                           << "a = b [c] ;d" << true;
    QTest::newRow("existing key") << s << "K"
                                  << "new" << true;
    // Only the first equals sign divides the line: "n=x=1] [t" reads back as key n with the rest
    // as its value, and brackets after the key start no section.
    QTest::newRow("value with equals and brackets") << s << "n"
                                                    << "x=1] [t" << true;
    QTest::newRow("value with LF") << s << "n"
                                   << "p\nk=run" << false;
    QTest::newRow("value with CR LF") << s << "n"
                                      << "p\r\nk=run\r\n"
                                      << false;
    QTest::newRow("value with lone CR") << s << "n"
                                        << "p\rk=run" << false;
    // Written as it is, this value would end the line of k and add a section [t] with a key of its
    // own.
    QTest::newRow("existing key, value with LF") << s << k << "\n[t]\nk=run" << false;
    // Unicode's other line breaks, this one and NEL below, are refused like LF, although LF is
    // what ends a line on loading.
    QTest::newRow("value with line separator") << s << "n" << QStringLiteral("p\u2028k=run") << false;
    QTest::newRow("value with NEL") << s << "n" << QStringLiteral("p\u0085k=run") << false;
    QTest::newRow("value with form feed") << s << "n"
                                          << "p\fk=run" << false;
    QTest::newRow("key with LF") << s << "a\nk"
                                 << "run" << false;
    QTest::newRow("key with CR") << s << "a\rk"
                                 << "run" << false;
    // The line would be "k=x=run", which reads back as key k with the value "x=run".
    QTest::newRow("key with equals") << s << "k=x"
                                     << "run" << false;
    // Key and value together would give "[t]=]", a line that starts and ends with a bracket as a
    // section's does.
    QTest::newRow("key as a section") << s << "[t]"
                                      << "]" << false;
    // A line that starts with a semicolon is a comment, so the key would never be found again.
    QTest::newRow("key as a comment") << s << ";k"
                                      << "1" << false;
    QTest::newRow("blank key") << s << "  "
                               << "1" << false;
    // The blanks would be dropped on reading, and the line would count as a second k.
    QTest::newRow("key with blanks around") << s << " k "
                                            << "1" << false;
    QTest::newRow("section with LF") << "s]\n[t" << k << "1" << false;
    QTest::newRow("section with blanks around") << " s" << k << "1" << false;
    // Read back without them: a folder named so would become another.
    QTest::newRow("value with a blank at its end") << s << "n"
                                                   << "/plc/Plant " << false;
    QTest::newRow("existing key, value with a blank first") << s << k << " /plc" << false;
    QTest::newRow("value with a tab at its end") << s << "n"
                                                 << "/plc\t" << false;
    // Blank means more than space and tab: a no-break space at the end is refused too.
    QTest::newRow("value with a no-break space at its end") << s << "n" << QStringLiteral("/plc\u00A0") << false;
    QTest::newRow("empty value") << s << "n"
                                 << "" << true;
}

// Loads one section with one key, writes the row's value, and reads the resulting text with a
// second TIniFile. That way the check covers what the next start would find, not what the first
// object remembers.
void TestPlatform::iniWriteAddsNoLine()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, writable);
    const QString before = QStringLiteral("[s]\r\nk=old\r\n");
    TIniFile ini;
    ini.LoadFromText(before);
    ini.WriteString(section, key, value);
    TIniFile back;
    back.LoadFromText(ini.ToText());
    // A refused write leaves the text exactly as it was: no part of the value is written and no
    // empty section is left behind.
    if (!writable) {
        QCOMPARE(ini.ToText(), before);
        return;
    }
    QCOMPARE(back.Sections(), QStringList({QStringLiteral("s")}));
    QCOMPARE(back.ReadString(section, key, QString()), value);
    const QStringList keys = back.Keys(section);
    // A row that writes k or K replaces the one key there is, leaving one; another key joins it,
    // making two.
    QCOMPARE(keys.size(), key.compare(QStringLiteral("k"), Qt::CaseInsensitive) == 0 ? 1 : 2);
}

void TestPlatform::iniForEachValue()
{
    // The first section of the name, its key lines only, a repeated key
    // each time, and a key written after loading.
    TIniFile ini;
    ini.LoadFromText(QStringLiteral("[s]\nk=1\n; c=9\n\nK=2\n[t]\nx=3\n[S]\nm=4\n"));
    // The write goes to the first section that matches, so w is listed after K. The later [S] with
    // m=4 is the same name again and is passed over.
    ini.WriteString(QStringLiteral("S"), QStringLiteral("w"), QStringLiteral("5"));
    QStringList seen;
    ini.ForEachValue(QStringLiteral("S"), [&seen](QStringView key, const QString &value) {
        // The key arrives as a view, which owns no characters, so it is copied into a string to
        // outlast the call.
        seen << key.toString() + QLatin1Char('=') + value;
    });
    QCOMPARE(seen, QStringList({QStringLiteral("k=1"), QStringLiteral("K=2"), QStringLiteral("w=5")}));
    seen.clear();
    ini.ForEachValue(QStringLiteral("missing"), [&seen](QStringView key, const QString &) { seen << key.toString(); });
    QVERIFY(seen.isEmpty());
}

void TestPlatform::iniLookupsFollowEdits()
{
    // Sections and keys are found through an index: every edit that moves
    // lines or sections keeps what reads find right.
    TIniFile ini;
    // [a] and [A] are one name to lookups; the first of them answers.
    ini.LoadFromText(QStringLiteral("[a]\nk=1\nj=0\n[b]\nk=2\n[A]\nk=3\n"));
    auto read = [&ini](const char *section, const char *key) {
        return ini.ReadString(QLatin1String(section), QLatin1String(key), QStringLiteral("-"));
    };
    QCOMPARE(read("A", "K"), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("a"), QStringLiteral("n"), QStringLiteral("4"));
    // Three reads joined into one text, so a single comparison shows each: n is 4, j is 0 and k is
    // 1.
    QCOMPARE(read("a", "N") + read("a", "j") + read("a", "k"), QStringLiteral("401"));
    ini.DeleteKey(QStringLiteral("A"), QStringLiteral("k"));
    // With k gone from the first section, the read gives its default "-" and does not go on to k=3
    // in the later [A]. The lines of j and n have moved up by one and must still be found.
    QCOMPARE(read("a", "k") + read("a", "j") + read("a", "n"), QStringLiteral("-04"));
    ini.WriteString(QStringLiteral("c"), QStringLiteral("k"), QStringLiteral("5"));
    // Erasing takes both [a] and [A], so b and c change places in the file; the reads below would
    // go wrong on positions remembered from before.
    ini.EraseSection(QStringLiteral("a"));
    QCOMPARE(read("a", "n") + read("b", "k") + read("C", "k"), QStringLiteral("-25"));
    ini.WriteString(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("6"));
    QCOMPARE(read("a", "k") + read("b", "k") + read("c", "k"), QStringLiteral("625"));
    // The section written again is a new one at the end, no longer at its old place before b.
    QCOMPARE(ini.Sections(), QStringList({QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}));
}

void TestPlatform::iniCopyOutlivesItsSource()
{
    // Keys written and read after the loaded text and the original file
    // are gone.
    std::optional<TIniFile> original(std::in_place);
    original->LoadFromText(QStringLiteral("[s]\nk=1\n; note\n\n"));
    // The key is put together at run time so that its characters live in memory that can be freed.
    // A plain literal would stay valid for the whole run and hide a reference left to the source.
    original->WriteString(QStringLiteral("s"), QStringLiteral("added") + QString::number(2), QStringLiteral("2"));
    TIniFile copy = *original;
    TIniFile assigned;
    assigned = copy;
    // Both sources go: the first object is destroyed here and the copy gets another text on the
    // next line. Only what the assigned object holds itself can answer after that.
    original.reset();
    copy.LoadFromText(QStringLiteral("[other]\n"));
    QCOMPARE(assigned.ReadString(QStringLiteral("s"), QStringLiteral("ADDED2"), QString()), QStringLiteral("2"));
    QCOMPARE(assigned.Keys(QStringLiteral("s")), QStringList({QStringLiteral("k"), QStringLiteral("added2")}));
    // The new key went below the comment but above the blank last line.
    QCOMPARE(assigned.ToText(), QStringLiteral("[s]\r\nk=1\r\n; note\r\nadded2=2\r\n\r\n"));
}

void TestPlatform::moCatalogRejectsDamage()
{
    TMoCatalog catalog;
    QVERIFY(!catalog.LoadFromData(QByteArray()));
    // Sixteen bytes, fewer than the 28 of a full header.
    QVERIFY(!catalog.LoadFromData(QByteArray::fromHex("de120495000000000100000000f0ffff")));
    QFile real(QStringLiteral(K7_PROGRAM_DIR_BUILD "/locale/pt/default.mo"));
    QVERIFY(real.open(QIODevice::ReadOnly));
    QByteArray data = real.readAll();
    // The same object takes a good catalog after two refused ones: a failed load must leave it fit
    // for the next.
    QVERIFY(catalog.LoadFromData(data));
    QVERIFY(catalog.Count() > 0);
    // Truncated anywhere: refused or read, never a crash. Every cut in the
    // header, then some two thousand spread over the tables and strings
    // (each load of a long cut reads the whole catalog, so a cut every few
    // bytes would cost minutes as the translations grow), and the last bytes.
    const int header = 28;
    // For a catalog of 200000 bytes the step is 100, about 2000 cuts. Below 16000 bytes the
    // quotient is 7 or less, and 7 is used.
    const int step = qMax(7, int(data.size() / 2000));
    for (int cut = 0; cut < data.size(); cut += cut < header ? 1 : step)
        catalog.LoadFromData(data.left(cut));
    // The step above can jump past the last bytes, so the last 16 cuts are made one by one; qMax
    // keeps the start from going below zero.
    for (int cut = qMax(0, int(data.size()) - 16); cut < data.size(); ++cut)
        catalog.LoadFromData(data.left(cut));
}

void TestPlatform::translationSwitchesAtRunTime()
{
    // With a null second argument setlocale only asks. The C locale names no language, so the
    // translations below come from SetLanguage.
    QCOMPARE(QString::fromLatin1(setlocale(LC_ALL, nullptr)), QStringLiteral("C"));
    QVERIFY(SetLanguage(QStringLiteral("pt")));
    QCOMPARE(_("Confirm"), QStringLiteral("Confirmar"));
    // A text the catalog lacks comes back unchanged.
    QCOMPARE(_("a text without translation"), QStringLiteral("a text without translation"));
    QVERIFY(SetLanguage(QStringLiteral("fr")));
    QCOMPARE(_("Confirm"), QStringLiteral("Confirmer"));
    QVERIFY(!SetLanguage(QStringLiteral("xx")));
    // The refused switch leaves French in force; it does not fall back to the untranslated texts.
    QCOMPARE(CurrentLanguage(), QStringLiteral("fr"));
    // Back to the untranslated texts, which also leaves the language as scriptedDialogs needs it:
    // that slot runs next and compares captions in English.
    QVERIFY(SetLanguage(QString()));
    QCOMPARE(_("Confirm"), QStringLiteral("Confirm"));
}

void TestPlatform::scriptedDialogs()
{
    TScriptedDialogs script;
    // While this scope lives, Dialogs() leads to the script. It is declared after the script and
    // so ends before it, which keeps Dialogs() from leading to a destroyed object.
    TDialogsScope scope(script);
    script.Answer(TModalResult::mrYes);
    QCOMPARE(Dialogs().MessageDlg(QStringLiteral("Sure?"), TMsgDlgType::mtConfirmation, mbYes | mbNo),
             TModalResult::mrYes);
    // The one prepared answer is used up by the question before; without another, a question with
    // Yes and No is answered No.
    QCOMPARE(Dialogs().MessageDlg(QStringLiteral("Again?"), TMsgDlgType::mtWarning, mbYes | mbNo), TModalResult::mrNo);
    QCOMPARE(script.Shown.at(0).caption, QStringLiteral("Confirm"));
    QCOMPARE(script.Shown.at(1).caption, QStringLiteral("Atention"));
    QString password;
    // With no password prepared, the prompt reports false, as if it had been cancelled.
    QVERIFY(!Dialogs().InputPassword(QStringLiteral("c"), QStringLiteral("p"), password));
    script.AnswerPassword(QStringLiteral("secret"));
    QVERIFY(Dialogs().InputPassword(QStringLiteral("c"), QStringLiteral("p"), password));
    QCOMPARE(password, QStringLiteral("secret"));
    try {
        throw K7Exception(QStringLiteral("Ação"));
    } catch (const std::exception &e) {
        // what() hands out plain bytes, here UTF-8; the accented letters would show any other
        // encoding.
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Ação"));
    }
}

// Pinned to one core (as by taskset), nothing is spare: the work stays on
// the calling thread.
void TestPlatform::spareCoresFollowThePinning()
{
    cpu_set_t mine;
    CPU_ZERO(&mine);
    QCOMPARE(sched_getaffinity(0, sizeof(mine), &mine), 0);
    // The calling thread takes one of the cores it may run on: with 8 allowed, 7 are spare.
    QCOMPARE(SpareCores(), CPU_COUNT(&mine) - 1);
    // Looks for the lowest core this thread may use, since core 0 need not be among them: with
    // only 2 and 3 allowed, it stops at 2.
    int first = 0;
    while (!CPU_ISSET(first, &mine))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    QCOMPARE(sched_setaffinity(0, sizeof(one), &one), 0);
    const int pinned = SpareCores();
    const int pinnedIdle = IdleSpareCores();
    // The pinning is undone before the two counts are compared. QCOMPARE leaves the function on a
    // failure, and the slots after this one would then run on a single core.
    QCOMPARE(sched_setaffinity(0, sizeof(mine), &mine), 0);
    QCOMPARE(pinned, 0);
    QCOMPARE(pinnedIdle, 0);
    // Those the machine leaves idle are some of them, whatever its load.
    const int idle = IdleSpareCores();
    QVERIFY2(idle >= 0 && idle <= SpareCores(), qPrintable(QString::number(idle)));
}

// The start reads the catalog and its pictures on the main thread while the
// plug-ins load beside it: both work as without the preload, and the
// preload leaves no connection of its own behind.
void TestPlatform::pluginPreloadBesideTheStart()
{
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    QVERIFY(picture.save(&png, "PNG"));
    const QString connection = QStringLiteral("catalog-beside-preload");
    {
        // This block limits the life of the preload, the database handle and the query: all three
        // must be gone before the connections are counted and removed below.
        const TPluginPreload preload(true);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("select 6 * 7")) && query.next());
        QCOMPARE(query.value(0).toInt(), 42);
        png.close();
        // Opening the buffer again starts at its first byte; after the save it stood at the end of
        // the PNG.
        png.open(QIODevice::ReadOnly);
        // No format is named, so the reader has to find it from the bytes, looking among the image
        // plug-ins while the preload may still be at work.
        QImageReader reader(&png);
        QCOMPARE(reader.format(), QByteArray("png"));
        QCOMPARE(reader.read().pixel(3, 3), picture.pixel(3, 3));
    }
    QCOMPARE(QSqlDatabase::connectionNames(), QStringList{connection});
    // Qt wants a connection removed only when no database object or query uses it any more, so
    // this comes after the block.
    QSqlDatabase::removeDatabase(connection);
}

// Runs with a QCoreApplication, so the checks need no display; QImage and its reader work without
// one.
QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
