// Parsing with the nesting limit, writing documents in the DOM's own
// bytes (from a tree and element by element), and looking up children and
// texts as the DOM does.
#include "model/xml/ElementSources.h"
#include "model/xml/PlainXmlReader.h"
#include "model/xml/SharedText.h"
#include "model/xml/XmlRecord.h"
#include "model/xml/XmlStreamParser.h"
#include "model/xml/XmlText.h"
#include "model/xml/XmlWriter.h"
#include "platform/Format.h"
#include "support/ChildElements.h"
#include "support/DomDocuments.h"

#include <QtTest>

namespace {

// `depth` nested elements, the innermost holding `inner`.
QByteArray Nested(int depth, const QByteArray &inner = QByteArray(), const QByteArray &open = "<a>")
{
    return open.repeated(depth) + inner + QByteArray("</a>").repeated(depth);
}

// Walks the element the parser has entered beside its DOM twin: the same
// children by name, and the same text of every element without children.
void WalkBeside(TXmlStreamParser &parser, const QDomElement &element)
{
    const int depth = parser.Depth();
    QDomElement twin = element.firstChildElement();
    for (; parser.NextChild(depth); twin = twin.nextSiblingElement()) {
        QVERIFY(!twin.isNull());
        QCOMPARE(parser.Name(), twin.tagName());
        if (twin.firstChildElement().isNull())
            QCOMPARE(parser.Text(), ElementText(twin));
        else
            WalkBeside(parser, twin);
    }
    QVERIFY(twin.isNull());
}

const QLatin1StringView RecordNames[] = {QLatin1StringView("id"),    QLatin1StringView("name"),
                                         QLatin1StringView("empty"), QLatin1StringView("x"),
                                         QLatin1StringView("y"),     QLatin1StringView("missing")};

} // namespace

class TestXmlText : public QObject {
    Q_OBJECT

private slots:
    void nestingLimit_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("parses");
        const int limit = MaxDocumentDepth;
        QTest::newRow("at the limit") << Nested(limit) << true;
        QTest::newRow("one deeper") << Nested(limit + 1) << false;
        QTest::newRow("empty element at the limit") << Nested(limit - 1, "<b/>") << true;
        QTest::newRow("empty element one deeper") << Nested(limit, "<b x='1'/>") << false;
        QTest::newRow("quoted end of tag") << Nested(limit, "<b x=\"/>\"></b>") << false;
        QTest::newRow("quoted > at the limit") << Nested(limit - 1, "<b x=\"a>b\"></b>") << true;
        QTest::newRow("markup in a comment") << Nested(limit, "<!-- <c><d> -->") << true;
        QTest::newRow("markup in character data") << Nested(limit, "<![CDATA[<c><d>]]>") << true;
        QTest::newRow("declaration first") << "<?xml version=\"1.0\"?>\n" + Nested(limit) << true;
        QTest::newRow("stray end tag") << "</a>" + Nested(3) << false;
        QTest::newRow("unterminated tag") << QByteArray("<a><b x=\"1>") << false;
    }

    void nestingLimit()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, parses);
        QDomDocument document;
        QString error;
        QCOMPARE(ParseXml(xml, document, &error), parses);
        QCOMPARE(ParseXml(QString::fromUtf8(xml), document), parses);
        if (xml.size() > MaxDocumentDepth * 4 && !parses)
            QVERIFY2(error.contains(QLatin1String("nested deeper")), qPrintable(error));
    }

    // Blank-only elements keep their blanks (a screen row of spaces); the
    // blanks beside child elements are indentation and go.
    void parseKeepingBlanks_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("kept");
        QTest::newRow("indented") << QByteArray("<a>\n  <b>x</b>\n  <c>   </c>\n</a>\n")
                                  << QStringLiteral("<a><b>x</b><c>   </c></a>");
        QTest::newRow("text beside elements") << QByteArray("<a> t <b/> u </a>") << QStringLiteral("<a> t <b/> u </a>");
        QTest::newRow("blanks around a comment") << QByteArray("<a>  <!--c-->  </a>") << QStringLiteral("<a>    </a>");
        QTest::newRow("blank character data beside an element")
            << QByteArray("<a><![CDATA[ ]]><b/></a>") << QStringLiteral("<a><b/></a>");
        QTest::newRow("blanks after an element")
            << QByteArray("<a><b/> <!--c--> </a>") << QStringLiteral("<a><b/></a>");
        QTest::newRow("text after an element") << QByteArray("<a><b/>  x</a>") << QStringLiteral("<a><b/>  x</a>");
        QTest::newRow("attributes") << QByteArray("<a k=\"v\">\n <b/>\n</a>") << QStringLiteral("<a k=\"v\"><b/></a>");
    }

    void parseKeepingBlanks()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, kept);
        QDomDocument document;
        QString error;
        QVERIFY2(ParseKeepingBlanks(xml, document, error), qPrintable(error));
        QCOMPARE(document.toString(-1), kept);
    }

    void documentTextAsTheDomWritesIt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringLiteral("Pump 1");
        QTest::newRow("empty") << QString();
        QTest::newRow("markup") << QStringLiteral("a<b & c>d \"e\" 'f' ]]> ]>");
        QTest::newRow("line breaks") << QStringLiteral("one\r\ntwo\rthree\n\tfour ");
        QTest::newRow("accents") << QStringLiteral("Válvula ç € \U0001F600");
    }

    // Documents are written without the DOM's text stream, in its bytes.
    void documentTextAsTheDomWritesIt()
    {
        QFETCH(QString, text);
        QDomDocument document = NewDeclaredDocument(QStringLiteral("root"));
        QDomElement root = document.documentElement();
        AppendTextElement(root, QStringLiteral("value"), text);
        AppendShortTextElement(root, QStringLiteral("short"), text);
        QDomElement nested = AppendElement(root, QStringLiteral("nested"));
        AppendElement(nested, QStringLiteral("empty"));
        nested.appendChild(document.createTextNode(text));
        AppendIntegerElement(nested, QStringLiteral("number"), -12);
        QCOMPARE(IndentedText(document), document.toByteArray(2));
        QDomDocument bare;
        bare.appendChild(bare.importNode(root, true));
        QCOMPARE(IndentedText(bare), bare.toByteArray(2));
    }

    void writtenElementByElementAsTheDomWritesIt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("declared");
        QTest::newRow("plain") << QStringLiteral("Pump 1") << true;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("empty, no declaration") << QString() << false;
        QTest::newRow("blanks only") << QStringLiteral("   ") << true;
        QTest::newRow("markup") << QStringLiteral("<&>\"' a]]>b ]>c ]]]>") << true;
        QTest::newRow("line breaks") << QStringLiteral("\r\none\r\ntwo\rthree\n\tfour \r") << true;
        QTest::newRow("non-ASCII") << QStringLiteral("Válvula ç € \U0001F600 日本") << false;
        // Escaping cuts the text into pieces: unpaired halves beside the cuts
        // and at the end still come out as the whole text would.
        QTest::newRow("unpaired surrogates") << QString::fromUtf16(u"a\xD800<b\xDC00&\U0001F600<\xD83D") << true;
        QTest::newRow("control characters") << QString::fromUtf16(u"a\x01b\x1f\x7f\x0b\x0c\u0085") << true;
        QTest::newRow("entity look-alikes") << QStringLiteral("&amp; &#xd; &lt;") << true;
    }

    // The streaming writer gives the bytes of the same document built as a
    // tree and written by IndentedText (and by the DOM itself).
    void writtenElementByElementAsTheDomWritesIt()
    {
        QFETCH(QString, text);
        QFETCH(bool, declared);
        const auto declare = [declared](QDomDocument document) {
            if (!declared)
                document.removeChild(document.firstChild());
            return document;
        };
        QDomDocument document = declare(NewDeclaredDocument(QStringLiteral("root")));
        QDomElement root = document.documentElement();
        AppendTextElement(root, QStringLiteral("value"), text);
        AppendShortTextElement(root, QStringLiteral("short"), text);
        QDomElement nested = AppendElement(root, QStringLiteral("nested"));
        AppendElement(nested, QStringLiteral("empty"));
        QDomElement inner = AppendElement(nested, QStringLiteral("inner"));
        AppendIntegerElement(inner, QStringLiteral("number"), -9223372036854775807LL - 1);
        AppendBooleanElement(inner, QStringLiteral("flag"), !text.isEmpty());
        AppendElement(inner, QStringLiteral("leaf"));
        AppendTextElement(nested, QStringLiteral("ünits"), text);
        AppendElement(root, QStringLiteral("last"));

        const auto fill = [&text](TXmlWriter &writer) {
            writer.Text(u"value", text);
            writer.ShortText("short", text);
            writer.Start(QLatin1StringView("nested"));
            writer.Empty(u"empty");
            writer.Start(u"inner");
            writer.Integer(u"number", -9223372036854775807LL - 1);
            writer.Boolean(u"flag", !text.isEmpty());
            writer.Start(u"leaf");
            writer.End();
            writer.End();
            writer.Text("ünits", text);
            writer.End();
            writer.Start(u"last");
        };
        TXmlWriter writer(declared);
        writer.Start(u"root");
        fill(writer);
        // Finish closes what is still open.
        const QByteArray written = writer.Finish();
        QCOMPARE(written, IndentedText(document));
        QCOMPARE(written, document.toByteArray(2));
    }

    void emptyDocumentWrittenAsTheDomWritesIt()
    {
        TXmlWriter writer;
        writer.Start(u"root");
        QCOMPARE(writer.Depth(), 1);
        writer.End();
        QCOMPARE(writer.Depth(), 0);
        QCOMPARE(writer.Finish(), NewDeclaredDocument(QStringLiteral("root")).toByteArray(2));
    }

    void childrenGoneOverOnceAnswerAsTheDom_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("fields") << QByteArray("<r><id>1</id><name> a b </name><empty/><n></n></r>");
        QTest::newRow("repeated name") << QByteArray("<r><x>first</x><y>2</y><x>second</x></r>");
        QTest::newRow("fields against the table's order")
            << QByteArray("<r><missing>m</missing><y>2</y><x>1</x><name>n</name><id>0</id><id>again</id></r>");
        QTest::newRow("long indentation") << QByteArray("<r>\n                   <id>1</id>\n \t        \t  <x>2</x>"
                                                        "\n        \r\n        <y>3</y>        \n</r>\n        ");
        QTest::newRow("mixed text") << QByteArray("<r>t<x>a<b>c</b>d</x><y><z>1</z><z>2</z></y></r>");
        QTest::newRow("character data") << QByteArray("<r><x><![CDATA[<a>]]></x><y>a<![CDATA[b]]>c</y></r>");
        QTest::newRow("comments, entities") << QByteArray("<r><x>a<!-- c -->b</x><y>&lt;&#xd;&amp;</y></r>");
        QTest::newRow("no children") << QByteArray("<r/>");
    }

    void childrenGoneOverOnceAnswerAsTheDom()
    {
        QFETCH(QByteArray, xml);
        QDomDocument document;
        QVERIFY(ParseXml(xml, document));
        const QDomElement root = document.documentElement();
        const TChildElements children(root);
        for (const char *name : {"id", "name", "empty", "n", "x", "y", "z", "b", "missing"}) {
            const QDomElement expected = root.firstChildElement(QLatin1String(name));
            QCOMPARE(children.First(QLatin1String(name)), expected);
            QCOMPARE(ElementText(expected), expected.text());
        }
        QCOMPARE(ElementText(root), root.text());
    }

    void streamingParserReadsAsTheDom_data()
    {
        QTest::addColumn<QByteArray>("xml");
        const int limit = MaxDocumentDepth;
        QTest::newRow("fields") << QByteArray("<?xml version=\"1.0\"?>\n<r>\n  <id>1</id>\n  <name> a b </name>\n"
                                              "  <empty/>\n  <n></n>\n</r>\n");
        QTest::newRow("repeated name") << QByteArray("<r><x>first</x><y>2</y><x>second</x></r>");
        QTest::newRow("fields against the table's order")
            << QByteArray("<r><missing>m</missing><y>2</y><x>1</x><name>n</name><id>0</id><id>again</id></r>");
        QTest::newRow("long indentation") << QByteArray("<r>\n                   <id>1</id>\n \t        \t  <x>2</x>"
                                                        "\n        \r\n        <y>3</y>        \n</r>\n        ");
        QTest::newRow("mixed text") << QByteArray("<r>t<x>a<b>c</b>d</x><y><z>1</z> <z>2</z></y> u </r>");
        QTest::newRow("character data") << QByteArray(
            "<r><x><![CDATA[<a>]]></x><y>a<![CDATA[b]]>c</y><z><![CDATA[ ]]></z></r>");
        QTest::newRow("comments, instructions")
            << QByteArray("<r><x>a<!-- c -->b</x><y> <!-- c -->c</y><z>p<?pi x?>q</z></r>");
        QTest::newRow("references") << QByteArray("<r><x>&lt;&#xd;&amp;</x><y>&#32;</y><z>&#xA0;</z></r>");
        QTest::newRow("blanks") << QByteArray("<r><x> </x><y>\t\r\n</y><z> x\r\n</z></r>");
        QTest::newRow("declared entity") << QByteArray("<!DOCTYPE r [<!ENTITY e \"E V\">]><r><x>a&e;b</x></r>");
        QTest::newRow("prefixed names") << QByteArray("<p:r><q:x>1</q:x><x>2</x></p:r>");
        QTest::newRow("at the nesting limit") << Nested(limit, "t");
        QTest::newRow("nested one deeper") << Nested(limit + 1);
        QTest::newRow("deep in a later child") << "<r><x>1</x>" + Nested(limit) + "</r>";
        QTest::newRow("undeclared entity") << QByteArray("<r><x>a&u;b</x></r>");
        QTest::newRow("unclosed") << QByteArray("<r><x>1</x>");
        QTest::newRow("mismatched") << QByteArray("<r><x>1</y></r>");
        QTest::newRow("content after the root") << QByteArray("<r><x>1</x></r><r/>");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no element") << QByteArray("<?xml version=\"1.0\"?><!-- c -->");
        QTest::newRow("plain, comments before the root") << QByteArray(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- a <b> - c -->\n<!--\xc3\xa9-->\n<r><x>1</x></r>\n");
        QTest::newRow("comment before an attribute") << QByteArray("<!-- c -->\n<r a=\"1\"><x>1</x></r>");
        QTest::newRow("comment before a second comment that holds --") << QByteArray("<!-- c --><!-- a -- b --><r/>");
        QTest::newRow("plain, as we write it")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n  <id>1</id>\n  <name>a &amp; b &lt;c&gt; "
                          "&quot;&apos;</name>\n  <empty />\n  <x></x >\n</r>\n");
        QTest::newRow("plain, line ends and UTF-8") << QByteArray(
            "<r>\r\n  <x>1\r\n2\r3&#xd;\n</x>\r\n  <y>\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e&#x1D11E;&#233;</y>"
            "\r\n</r>\r\n");
        // Plain up to late in the text, where Qt's reader takes over.
        QTest::newRow("attribute late") << QByteArray("<r>\n  <x>1</x>\n  <y a=\"1\">2</y>\n</r>\n");
        QTest::newRow("damaged UTF-8 late") << QByteArray("<r>\n  <x>1</x>\n  <y>\xc3</y>\n</r>\n");
        QTest::newRow("control late") << QByteArray("<r>\n  <x>1</x>\n  <y>a\x01</y>\n</r>\n");
        QTest::newRow("comment after the root") << QByteArray("<r><x>1</x></r>\n<!-- c -->\n");
        QTest::newRow("comment after indentation") << QByteArray("<r>\r\n  <x>1</x>\n  <!-- c -->\n  <y>2</y>\n</r>\n");
        QTest::newRow("plain, blanks and brackets")
            << QByteArray("<r><x>\xc2\xa0</x><y>&#32;</y><z> ]]&gt; a>b ]] </z><id>\n<b/> </id></r>");
    }

    void plainDocuments_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("plain");
        const int limit = MaxDocumentDepth;
        QTest::newRow("as we write it") << QByteArray(
                                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n  <a>1</a>\n</r>\n")
                                        << true;
        QTest::newRow("short declaration, empty elements")
            << QByteArray("<?xml version=\"1.0\"?><r><a/><b /><c></c ></r>") << true;
        QTest::newRow("escapes, references, UTF-8")
            << QByteArray("<r>&lt;&gt;&amp;&quot;&apos;&#13;&#x1d11e;\xc3\xa9\xf0\x9d\x84\x9e]]</r>") << true;
        QTest::newRow("at the nesting limit") << Nested(limit, "t") << true;
        QTest::newRow("one deeper") << Nested(limit + 1) << false;
        QTest::newRow("attribute") << QByteArray("<r a=\"1\"/>") << false;
        QTest::newRow("prefix") << QByteArray("<p:r/>") << false;
        QTest::newRow("comment") << QByteArray("<r><!-- c --></r>") << false;
        QTest::newRow("comments before the root")
            << QByteArray("<?xml version=\"1.0\"?>\n<!-- a > b -->\n<!---->\n<r/>") << true;
        QTest::newRow("comment ending in a dash") << QByteArray("<!-- a ---><r/>") << false;
        QTest::newRow("reference in a comment") << QByteArray("<!-- &amp; --><r/>") << false;
        QTest::newRow("line end in a comment") << QByteArray("<!-- a\r\nb --><r/>") << false;
        QTest::newRow("unended comment") << QByteArray("<!-- a -><r/>") << false;
        QTest::newRow("character data") << QByteArray("<r><![CDATA[x]]></r>") << false;
        QTest::newRow("instruction") << QByteArray("<r><?pi x?></r>") << false;
        QTest::newRow("document type") << QByteArray("<!DOCTYPE r><r/>") << false;
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF<r/>") << false;
        QTest::newRow("other declaration")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r/>") << false;
        QTest::newRow("blank before the declaration") << QByteArray(" <?xml version=\"1.0\"?><r/>") << false;
        QTest::newRow("declared entity") << QByteArray("<r>&e;</r>") << false;
        QTest::newRow("upper-case x") << QByteArray("<r>&#X41;</r>") << false;
        QTest::newRow("control by reference") << QByteArray("<r>&#1;</r>") << false;
        QTest::newRow("noncharacter by reference") << QByteArray("<r>&#xFFFE;</r>") << false;
        QTest::newRow("reference without digits") << QByteArray("<r>&#x;</r>") << false;
        QTest::newRow("unended reference") << QByteArray("<r>&#65</r>") << false;
        QTest::newRow("many digits") << QByteArray("<r>&#x000000041;</r>") << false;
        QTest::newRow("control") << QByteArray("<r>\x01</r>") << false;
        QTest::newRow("C1 control") << QByteArray("<r>\xc2\x85</r>") << false;
        QTest::newRow("overlong UTF-8") << QByteArray("<r>\xc0\xaf</r>") << false;
        QTest::newRow("surrogate in UTF-8") << QByteArray("<r>\xed\xa0\x80</r>") << false;
        QTest::newRow("cut UTF-8") << QByteArray("<r>\xe2\x82</r>") << false;
        QTest::newRow("noncharacter") << QByteArray("<r>\xef\xbf\xbe</r>") << false;
        QTest::newRow("end of character data in text") << QByteArray("<r>a]]>b</r>") << false;
        QTest::newRow("unclosed") << QByteArray("<r><a>1</a>") << false;
        QTest::newRow("mismatched") << QByteArray("<r><a>1</ab></r>") << false;
        QTest::newRow("second root") << QByteArray("<r/><r/>") << false;
        QTest::newRow("text after the root") << QByteArray("<r/>x") << false;
        QTest::newRow("text before the root") << QByteArray("x<r/>") << false;
        QTest::newRow("lone ampersand") << QByteArray("<r>a & b</r>") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    // Only well-formed documents of the plain forms go to the plain reader
    // (the test above reads them as the DOM does); Qt reads the rest.
    void plainDocuments()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, plain);
        QCOMPARE(TPlainXmlReader::IsPlain(xml), plain);
        if (!plain)
            return;
        QXmlStreamReader reader(xml);
        while (!reader.atEnd())
            reader.readNext();
        QVERIFY(!reader.hasError());
    }

    // Streaming readers refuse what ParseXml refuses, with its reason and
    // position, and read names and texts as the DOM does.
    void streamingParserReadsAsTheDom()
    {
        QFETCH(QByteArray, xml);
        QDomDocument document;
        QString error;
        int line = 0;
        int column = 0;
        const bool parses = ParseXml(xml, document, &error, &line, &column);
        const QDomElement root = document.documentElement();
        {
            TXmlStreamParser parser(xml);
            const bool hasRoot = parser.ReadRoot();
            if (parses) {
                QVERIFY(hasRoot);
                QCOMPARE(parser.Name(), root.tagName());
                QCOMPARE(parser.Text(), ElementText(root));
            }
            QString streamError;
            int streamLine = 0;
            int streamColumn = 0;
            QCOMPARE(parser.Finish(&streamError, &streamLine, &streamColumn), parses);
            QCOMPARE(streamError, parses ? QString() : error);
            QCOMPARE(streamLine, parses ? 0 : line);
            QCOMPARE(streamColumn, parses ? 0 : column);
        }
        if (!parses)
            return;
        {
            TXmlStreamParser parser(xml);
            QVERIFY(parser.ReadRoot());
            WalkBeside(parser, root);
            QVERIFY(parser.Finish());
        }
        TXmlStreamParser parser(xml);
        QVERIFY(parser.ReadRoot());
        TXmlRecord record;
        QStringList others;
        record.Read(parser, RecordNames, [&](QStringView name) { others << name.toString(); });
        QVERIFY(parser.Finish());
        const TChildElements children(root);
        // In the table's order and against it, by names of their own:
        // readers ask in any order.
        for (const QLatin1StringView name : RecordNames) {
            QCOMPARE(record.Has(name), !children.First(name).isNull());
            QCOMPARE(record.Text(name), ElementText(children.First(name)));
        }
        for (auto name = std::rbegin(RecordNames); name != std::rend(RecordNames); ++name) {
            const QByteArray own(name->data(), name->size());
            QCOMPARE(record.Text(QLatin1StringView(own)), ElementText(children.First(*name)));
        }
        QStringList expected;
        for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
            if (std::find(std::begin(RecordNames), std::end(RecordNames), child.tagName()) == std::end(RecordNames))
                expected << child.tagName();
        QCOMPARE(others, expected);
    }

    void streamingParserKeepingBlanksReadsAsItsDom_data()
    {
        streamingParserReadsAsTheDom_data();
        QTest::newRow("indented") << QByteArray("<a>\n  <b>x</b>\n  <c>   </c>\n</a>\n");
        QTest::newRow("blanks around a comment") << QByteArray("<a>  <!--c-->  </a>");
        QTest::newRow("blank character data beside an element") << QByteArray("<a><![CDATA[ ]]><b/></a>");
        QTest::newRow("blanks after an element") << QByteArray("<a><b/> <!--c--> </a>");
        QTest::newRow("text after an element") << QByteArray("<a><b/>  x</a>");
        QTest::newRow("blank rows") << QByteArray("<s>\n  <t>    &#xd;\n  &#xd;\n</t>\n  <u> </u>\n</s>\n");
        QTest::newRow("blanks both sides of text") << QByteArray("<a>  <!--c-->x<!--d-->  <b/> </a>");
        QTest::newRow("declared prefix") << QByteArray("<p:r xmlns:p=\"u\"><p:x> </p:x></p:r>");
    }

    // The panel's reading keeps the blanks ParseKeepingBlanks keeps, and
    // refuses what it refuses with the same reason and position.
    void streamingParserKeepingBlanksReadsAsItsDom()
    {
        QFETCH(QByteArray, xml);
        QDomDocument document;
        QString error;
        const bool parses = ParseKeepingBlanks(xml, document, error);
        const QDomElement root = document.documentElement();
        {
            TXmlStreamParser parser(xml, TXmlStreamParser::KeepingBlanks);
            const bool hasRoot = parser.ReadRoot();
            if (parses) {
                QVERIFY(hasRoot);
                QCOMPARE(parser.Name(), root.tagName());
                QCOMPARE(parser.Text(), root.text());
            }
            QString streamError;
            int line = 0;
            int column = 0;
            QCOMPARE(parser.Finish(&streamError, &line, &column), parses);
            if (!parses)
                QCOMPARE(Format(QStringLiteral("%s (%d:%d)"), {streamError, line, column}), error);
        }
        if (!parses)
            return;
        TXmlStreamParser parser(xml, TXmlStreamParser::KeepingBlanks);
        QVERIFY(parser.ReadRoot());
        WalkBeside(parser, root);
        QVERIFY(parser.Finish());
    }

    // An element a reader does not understand is written back as the
    // document wrote it, whatever stands before and inside it.
    void elementKeptVerbatim_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("indented") << QByteArray("<r>\n  <o/>\n  <l>\n    ")
                                  << QByteArray("<k>\n      <a>1</a>\n      <b></b>\n    </k>");
        QTest::newRow("CR LF line ends") << QByteArray("<r>\r\n<l>\r\n  ")
                                         << QByteArray("<k>\r\n<a>1\r\n2</a>\r\n</k>");
        QTest::newRow("after a text") << QByteArray("<r><l>t") << QByteArray("<k><a>x</a></k>");
        QTest::newRow("after a comment") << QByteArray("<r><l><!-- c -->") << QByteArray("<k/>");
        QTest::newRow("byte-order mark, declaration")
            << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r><l>")
            << QByteArray("<k>\xC3\xA9 &amp; <![CDATA[<x>]]><!-- c --><e attr=\"1\"/></k>");
    }
    void elementKeptVerbatim()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, kept);
        const QStringList sources =
            ChildElementSources(before + kept + "<z>2</z></l><l><y/></l></r>", QLatin1StringView("l"));
        QCOMPARE(sources.size(), 2);
        QCOMPARE(sources[0].toUtf8(), kept);
        QCOMPARE(sources[1], QStringLiteral("<z>2</z>"));

        TXmlWriter writer(false);
        writer.Start(u"r");
        writer.Verbatim(sources[0]);
        writer.Text(u"z", u"2");
        QCOMPARE(writer.Finish(), "<r>\n  " + kept + "\n  <z>2</z>\n</r>\n");
    }

    // Equal operands share one string; each still reads as its own text,
    // also once changed, and after enough others to take every kept place.
    void sharedText()
    {
        const QString source = QStringLiteral("%MX1 %MX1 %IX0.1");
        const QString first = SharedText(QStringView(source).mid(0, 4));
        QString second = SharedText(QStringView(source).mid(5, 4));
        QCOMPARE(second, QStringLiteral("%MX1"));
        QCOMPARE(second.constData(), first.constData());
        second.append(QLatin1Char('0'));
        QCOMPARE(first, QStringLiteral("%MX1"));
        QCOMPARE(SharedText(QStringView(source).mid(10)), QStringLiteral("%IX0.1"));

        QStringList made;
        for (int i = 0; i < 20000; ++i)
            made << SharedText(QStringLiteral("G%1").arg(i));
        for (int i = 0; i < 20000; ++i)
            QCOMPARE(made[i], QStringLiteral("G%1").arg(i));
        QCOMPARE(first, QStringLiteral("%MX1"));
        QVERIFY(SharedText(QStringView()).isEmpty());
        const QString longText(500, QLatin1Char('x'));
        QCOMPARE(SharedText(longText), longText);
    }
};

QTEST_GUILESS_MAIN(TestXmlText)
#include "tst_xmltext.moc"
