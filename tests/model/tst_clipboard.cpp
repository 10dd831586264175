/*
 * Checks the XML envelope in which project parts travel over the system clipboard: how it is
 * written, how it is read back and which payload keys the validity tests accept. A copy goes
 * through a callback that writes the payload into the envelope; a paste hands the parser, placed
 * at the data element, to a reading callback. The clipboard is the state shared by the tests, so
 * each one fills it before reading and none relies on what another left there. Output is compared
 * with a DOM document built from the same content.
 */
#include "model/clipboard/GenericClipboard.h"
#include "model/iec/IECDataTypes.h"
#include "model/iec/ReferenceClipboard.h"
#include "model/library/SystemLibraries.h"
#include "model/pou/IECVariables.h"
#include "model/services/ProgramVersion.h"
#include "model/xml/XmlRecord.h"
#include "model/xml/XmlStreamParser.h"
#include "model/xml/XmlWriter.h"
#include "project/project/Project.h"
#include "support/DomDocuments.h"

#include <QClipboard>
#include <QDomDocument>
#include <QGuiApplication>
#include <QMimeData>
#include <QtTest>
#include <functional>
#include <stdexcept>

namespace {

void SetClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

QString ClipboardText()
{
    return QGuiApplication::clipboard()->text();
}

// Two variables as their owner would write them.
void WriteReferences(TXmlWriter &writer)
{
    for (const char16_t *name : {u"SPEED", u"LEVEL"})
        writer.Text(u"reference", name);
}

// The texts of the payload's children, each after its name.
QStringList ReadChildren(TXmlStreamParser &parser)
{
    QStringList children;
    // The depth of the payload element is taken once, before the loop, so that NextChild keeps
    // returning direct children of that element however far reading a child has moved the parser.
    const int depth = parser.Depth();
    while (parser.NextChild(depth)) {
        // The name is copied out before Text is called, as reading the text can move the parser
        // off the start tag. A result looks like "reference:SPEED".
        const QString name = parser.Name().toString();
        children << name + QLatin1Char(':') + parser.Text();
    }
    return children;
}

// The clipboard text a DOM document gives for the envelope and payload.
QString DomClipboardText(const QString &project, const QString &key,
                         const std::function<void(QDomElement &data)> &writePayload)
{
    // The order of the elements and the indent of 2 are part of the expected result, because the
    // caller compares the whole text and not just its content.
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("brun_clipboard_data"));
    document.appendChild(root);
    AppendTextElement(root, QStringLiteral("version"), GetProgramVersionText());
    AppendTextElement(root, QStringLiteral("project"), project);
    AppendTextElement(root, QStringLiteral("key"), key);
    QDomElement data = AppendElement(root, QStringLiteral("data"));
    writePayload(data);
    return document.toString(2);
}

// The validity tests that accept the clipboard, as a text: "LRSWF" letters.
QString Accepted(TGenericClipboard &clipboard)
{
    // Each test keeps its own position, with '-' for a refusal, so one comparison shows both what
    // is accepted and what must not be: "-R---" means references and nothing else.
    QString result;
    result += clipboard.IsLadderValid() ? QLatin1Char('L') : QLatin1Char('-');
    result += clipboard.IsReferencesValid() ? QLatin1Char('R') : QLatin1Char('-');
    result += clipboard.IsScreenValid() ? QLatin1Char('S') : QLatin1Char('-');
    result += clipboard.IsScreenWidgetValid() ? QLatin1Char('W') : QLatin1Char('-');
    result += clipboard.IsFrameValid() ? QLatin1Char('F') : QLatin1Char('-');
    return result;
}

} // namespace

class TestClipboard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void copyWritesEnvelopeAndPasteReadsIt();
    void writtenEnvelopeInTheDomsBytes_data();
    void writtenEnvelopeInTheDomsBytes();
    void clipboardTexts_data();
    void clipboardTexts();
    void noTextOnClipboard();
    void failedCopyLeavesClipboard();
    void projectDataNeedsFocusedLadderEditor();
    void variablesOfOpenProject();
};

void TestClipboard::copyWritesEnvelopeAndPasteReadsIt()
{
    TGenericClipboard clipboard(QStringLiteral("/home/u/plant.qrj"));
    clipboard.Copy(QString::fromLatin1(ClipboardKey::References), WriteReferences);
    const QString text = ClipboardText();
    // The text has to begin with the root tag itself, without an XML declaration, because
    // HasClipboardProjectData looks for that tag at the very start.
    QVERIFY2(text.startsWith(QStringLiteral("<brun_clipboard_data>\n  <version>")), qPrintable(text));

    QDomDocument document;
    QVERIFY(document.setContent(text));
    QStringList children;
    for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        children << e.tagName();
    QCOMPARE(children, (QStringList{"version", "project", "key", "data"}));
    const QDomElement root = document.documentElement();
    QCOMPARE(root.firstChildElement(QStringLiteral("version")).text(), QStringLiteral(K7_VERSION));
    // The version must have four parts separated by dots, whatever their values are.
    QCOMPARE(root.firstChildElement(QStringLiteral("version")).text().split(QLatin1Char('.')).size(), 4);
    QCOMPARE(root.firstChildElement(QStringLiteral("project")).text(), QStringLiteral("/home/u/plant.qrj"));

    QStringList data;
    QString key;
    QVERIFY(clipboard.Paste(key, [&data](TXmlStreamParser &parser) { data = ReadChildren(parser); }));
    QCOMPARE(key, QStringLiteral("references"));
    QCOMPARE(data.size(), 2);
    QCOMPARE(data.first(), QStringLiteral("reference:SPEED"));
    QCOMPARE(data.last(), QStringLiteral("reference:LEVEL"));

    // A variables payload is no ladder payload.
    QCOMPARE(Accepted(clipboard), QStringLiteral("-R---"));
}

void TestClipboard::writtenEnvelopeInTheDomsBytes_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "/home/u/plant.qrj"
                           << "SPEED";
    // Markup characters have to be escaped in both the project path and the payload. The "\r" is
    // the delicate one: XML reading turns a literal "\r\n" into "\n", so it survives only when
    // written as a character reference.
    QTest::newRow("escapes") << "/p/a&b<c>.qrj"
                             << "x<y]]>z & \"q\" 'a'\r\nnext\t";
    // An empty project still has to give the same element as the DOM does. The payload of three
    // blanks is written as it stands but is read back as empty text.
    QTest::newRow("blanks") << ""
                            << "   ";
    // The last character lies outside the 16-bit range and takes two QChar units, so a writer that
    // handles units one by one must not split it.
    QTest::newRow("accents") << "/p/Válvula.qrj"
                             << "€ ç \U0001F600";
}

// The clipboard text written element by element is the one the DOM writes,
// and reads back through the envelope with its payload's texts.
void TestClipboard::writtenEnvelopeInTheDomsBytes()
{
    QFETCH(QString, project);
    QFETCH(QString, text);
    TGenericClipboard clipboard(project);
    // The payload covers the layout cases: an element with children, a text element, an empty
    // element as last child and an empty element directly under data.
    const QString byDom =
        DomClipboardText(project, QString::fromLatin1(ClipboardKey::References), [&text](QDomElement &data) {
            QDomElement item = AppendElement(data, QStringLiteral("item"));
            AppendTextElement(item, QStringLiteral("value"), text);
            AppendElement(item, QStringLiteral("empty"));
            AppendElement(data, QStringLiteral("last"));
        });
    clipboard.Copy(QString::fromLatin1(ClipboardKey::References), [&text](TXmlWriter &writer) {
        writer.Start(u"item");
        writer.Text(u"value", text);
        writer.Empty(u"empty");
        writer.End();
        writer.Empty(u"last");
    });
    QCOMPARE(ClipboardText(), byDom);

    QString key;
    QStringList values;
    QVERIFY(clipboard.Paste(key, [&values](TXmlStreamParser &parser) {
        // The first step enters "item" and the second "value", each time with the depth reached so
        // far. QVERIFY returns only from this lambda, so a failure here leaves values empty and
        // the comparison after the paste fails too. The elements after "value" stay unread, and
        // Paste must still succeed.
        QVERIFY(parser.NextChild(parser.Depth()));
        QVERIFY(parser.NextChild(parser.Depth()));
        values << parser.Text();
    }));
    QCOMPARE(key, QStringLiteral("references"));
    // Only text made up entirely of white space comes back empty; blanks and line breaks around or
    // inside other text must be kept.
    QCOMPARE(values, QStringList({text.trimmed().isEmpty() ? QString() : text}));
}

void TestClipboard::clipboardTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("hasData");
    QTest::addColumn<QString>("accepted");
    // In the rows, "read" is the result of Paste, "key" what it leaves in its argument, "hasData"
    // whether a successful paste reached a data element, and "accepted" the letters from Accepted.
    QTest::newRow("plain text") << "copied words" << false << "" << false << "-----";
    QTest::newRow("empty") << "" << false << "" << false << "-----";
    QTest::newRow("another root") << "<rungs><key>ladder_rungs</key><data/></rungs>" << false << "" << false << "-----";
    QTest::newRow("no key") << "<brun_clipboard_data><data/></brun_clipboard_data>" << false << "" << false << "-----";
    // The key counts only as a direct child of the root, so a payload may hold a "key" element of
    // its own without being taken for the envelope's.
    QTest::newRow("key nested deeper") << "<brun_clipboard_data><data><key>screen</key></data></brun_clipboard_data>"
                                       << false << "" << false << "-----";
    // The key is complete here, yet the document never closes. Paste and the validity tests must
    // refuse it rather than settle for the key already seen.
    QTest::newRow("cut short") << "<brun_clipboard_data><key>screen</key><data>" << false << "" << false << "-----";
    QTest::newRow("starts like it only") << "<brun_clipboard_data>" << false << "" << false << "-----";
    // Paste hands on a key it does not know and still succeeds; it is the validity tests that
    // compare it, and they do so with regard to case.
    QTest::newRow("key in other case") << "<brun_clipboard_data><key>Ladder_Rungs</key></brun_clipboard_data>" << true
                                       << "Ladder_Rungs" << false << "-----";
    // A missing data element spoils neither Paste nor the ladder test, since the key alone
    // decides. Callers cannot conclude from a valid key that there is a payload.
    QTest::newRow("rungs without data") << "<brun_clipboard_data><key>ladder_rungs</key></brun_clipboard_data>" << true
                                        << "ladder_rungs" << false << "L----";
    QTest::newRow("blocks") << "<brun_clipboard_data><key>ladder_blocks</key><data/></brun_clipboard_data>" << true
                            << "ladder_blocks" << true << "L----";
    QTest::newRow("screen, windows line breaks")
        << "<brun_clipboard_data>\r\n  <key>screen</key>\r\n  <data>\r\n  </data>\r\n</brun_clipboard_data>\r\n"
        << true << "screen" << true << "--S--";
    QTest::newRow("widget after declaration")
        << "<?xml version=\"1.0\"?>\n<brun_clipboard_data><key>screen_widget</key><data/></brun_clipboard_data>" << true
        << "screen_widget" << true << "---W-";
    QTest::newRow("frame with blank before")
        << " <brun_clipboard_data><key>frame_access_path</key><data/></brun_clipboard_data>" << true
        << "frame_access_path" << true << "----F";
}

void TestClipboard::clipboardTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, read);
    QFETCH(QString, key);
    QFETCH(bool, hasData);
    QFETCH(QString, accepted);
    SetClipboardText(text);
    TGenericClipboard clipboard;
    // Starting from "stale" proves that a refused paste clears the key and does not leave the
    // caller's old value in place.
    QString readKey = QStringLiteral("stale");
    QCOMPARE(clipboard.Paste(readKey), read);
    QCOMPARE(readKey, key);
    QCOMPARE(Accepted(clipboard), accepted);
    // The envelope read element by element answers the same.
    bool hadData = false;
    QString pastedKey = QStringLiteral("stale");
    QCOMPARE(clipboard.Paste(pastedKey, [&hadData](TXmlStreamParser &) { hadData = true; }), read);
    QCOMPARE(pastedKey, key);
    // The callback may already have run when a later error makes Paste fail, as can happen with
    // the "cut short" row. Its effect therefore counts only when Paste returned true.
    QCOMPARE(hadData && read, hasData);
    QCOMPARE(ClipboardText(), text); // reading never changes the clipboard
}

void TestClipboard::noTextOnClipboard()
{
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("application/octet-stream"), "<brun_clipboard_data><key>screen</key>");
    // The clipboard takes ownership of the mime object, so it is not deleted here. The data
    // mentions a known key but is not offered as text, and so must be ignored.
    QGuiApplication::clipboard()->setMimeData(mime);
    TGenericClipboard clipboard;
    QString key;
    QVERIFY(!clipboard.Paste(key));
    QCOMPARE(Accepted(clipboard), QStringLiteral("-----"));
    QVERIFY(!TGenericClipboard::HasClipboardProjectData(true));
}

void TestClipboard::failedCopyLeavesClipboard()
{
    SetClipboardText(QStringLiteral("kept"));
    TGenericClipboard clipboard;
    // The exception has to reach the caller, and the old text must survive it. Copy may therefore
    // set the clipboard only after the payload callback has returned.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             clipboard.Copy(QString::fromLatin1(ClipboardKey::Screen),
                                            [](TXmlWriter &) { throw std::runtime_error("writer failed"); }));
    QCOMPARE(ClipboardText(), QStringLiteral("kept"));
}

void TestClipboard::projectDataNeedsFocusedLadderEditor()
{
    TGenericClipboard clipboard;
    clipboard.Copy(QString::fromLatin1(ClipboardKey::LadderRungs), [](TXmlWriter &) {});
    QVERIFY(TGenericClipboard::HasClipboardProjectData(true));
    // The clipboard is the same as in the line before; the argument alone turns the answer to
    // false.
    QVERIFY(!TGenericClipboard::HasClipboardProjectData(false));
    // Only a text that starts with the envelope's start tag offers project data.
    SetClipboardText(QStringLiteral("<?xml version=\"1.0\"?><brun_clipboard_data><key>ladder_rungs</key>"
                                    "</brun_clipboard_data>"));
    // This check looks at the start of the text, while IsLadderValid reads the envelope. A leading
    // XML declaration therefore fails the first and passes the second.
    QVERIFY(!TGenericClipboard::HasClipboardProjectData(true));
    QVERIFY(clipboard.IsLadderValid());
}

// Variables copied with no project file given name the open project's file
// and come back as one reference element each, in list order.
void TestClipboard::variablesOfOpenProject()
{
    LoadSystemLibraries(QStringLiteral("K7M"));
    TIECVariables locals;
    std::vector<const TIECReference *> copied;
    for (const char *name : {"LEVEL", "SPEED"}) {
        TVariableDeclaration declaration;
        declaration.Name = QString::fromLatin1(name);
        declaration.DataType = IECDataTypes().Find(QStringLiteral("INT"));
        // Inserting at the front makes the copied list SPEED, LEVEL while the variables were added
        // as LEVEL, SPEED. The names expected at the end thus prove that the list sets the order,
        // not the declarations. The list holds pointers obtained from locals, which must stay
        // alive until CopyVariables is done.
        copied.insert(copied.begin(), locals.Add(declaration));
    }
    {
        // The project exists only inside this block, which ends before the libraries are freed.
        // The paste below runs after it is gone, so the path found there can only come from the
        // clipboard text.
        TProject project;
        project.FileName = QStringLiteral("/home/u/plant.qrj");
        TGenericClipboard clipboard;
        CopyVariables(clipboard, copied);
    }
    FreeSystemLibraries();

    TGenericClipboard paste;
    QString key;
    QStringList names;
    QVERIFY(paste.Paste(key, [&names](TXmlStreamParser &parser) {
        const int depth = parser.Depth();
        while (parser.NextChild(depth)) {
            const QString name = parser.Name().toString();
            constexpr QLatin1StringView Fields[] = {QLatin1StringView("name")};
            TXmlRecord reference;
            reference.Read(parser, Fields);
            names << name + QLatin1Char(':') + reference.Text(Fields[0]).toString();
        }
    }));
    QCOMPARE(key, QStringLiteral("references"));
    QDomDocument document;
    QVERIFY(document.setContent(ClipboardText()));
    QCOMPARE(document.documentElement().firstChildElement(QStringLiteral("project")).text(),
             QStringLiteral("/home/u/plant.qrj"));
    QCOMPARE(names, (QStringList{"reference:SPEED", "reference:LEVEL"}));
}

// The clipboard belongs to QGuiApplication, so this test needs a main that creates a GUI
// application; the guiless one would not do.
QTEST_MAIN(TestClipboard)
#include "tst_clipboard.moc"
