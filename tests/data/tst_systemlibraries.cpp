// Checks the shipped system libraries and family memory layouts as documents,
// without the model: every later reader (library loader, global data block,
// controller, build) trusts them, so a typo here would surface as a wrong
// opcode or a missing variable group far from its cause.

#include "platform/Translate.h"

#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>
#include <map>
#include <set>

namespace {

// The macro has to expand to a string literal, since it is joined to the rest of the path at
// compile time. The tests read the libraries from that folder, whatever the working directory is.
const QString LibRoot = QStringLiteral(K7_PROGRAM_DIR_BUILD "/lib/system");

// Searches subfolders too and returns full paths. The iterator promises no order, so the list is
// sorted to make failures appear in the same order on each run. A folder that does not exist gives
// an empty list, which is why callers check a minimum size.
QStringList XmlFiles(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

QStringList SubFolders(const QString &folder)
{
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// The document, or a null document and the reason in error.
QDomDocument Load(const QString &path, QString &error)
{
    QDomDocument doc;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = path + ": cannot open";
        return {};
    }
    QString message;
    int line = 0;
    if (!doc.setContent(&file, &message, &line)) {
        error = QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(message);
        return {};
    }
    return doc;
}

// A document that cannot be read gives a null element and a warning in the log. Text and
// Descendants on a null element give empty results, so the failure shows up in the caller's own
// checks. QDom nodes are reference counted, so the returned element outlives the local document.
QDomElement LoadRoot(const QString &path)
{
    QString error;
    QDomDocument doc = Load(path, error);
    if (doc.isNull())
        qWarning("%s", qPrintable(error));
    return doc.documentElement();
}

// Looks at direct children only. A missing child and an empty one both give an empty string, so
// callers that must tell them apart test the element itself.
QString Text(const QDomElement &e, const QString &name)
{
    return e.firstChildElement(name).text();
}

// Separates a missing number from an unreadable one. No child gives byDefault, but a child holding
// "12a" or nothing gives INT_MIN, so a typo fails a lower-bound check where the default would have
// hidden it.
int Int(const QDomElement &e, const QString &name, int byDefault)
{
    const QDomElement child = e.firstChildElement(name);
    bool ok = false;
    const int value = child.text().toInt(&ok);
    return child.isNull() ? byDefault : (ok ? value : INT_MIN);
}

// Finds elements at any depth, in document order and without e itself. Use Children where nesting
// matters, for instance where a nested element of the same name must not be counted.
QList<QDomElement> Descendants(const QDomElement &e, const QString &name)
{
    QList<QDomElement> list;
    const QDomNodeList nodes = e.elementsByTagName(name);
    for (int i = 0; i < nodes.count(); ++i)
        list << nodes.at(i).toElement();
    return list;
}

// Goes one level down and skips text and comments, so an index in the result counts elements only.
QList<QDomElement> Children(const QDomElement &e)
{
    QList<QDomElement> list;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        list << c;
    return list;
}

// A library folder as the loader sees it.
struct TLib {
    QString Path;
    QString Family; // empty for commons
};

// The presence of the element decides and its text is not read. The file is looked for first
// because a library may have no spec.xml, and LoadRoot would log a warning for each of those.
bool IsMandatory(const QString &folder)
{
    const QString spec = folder + "/spec.xml";
    return QFile::exists(spec) && !LoadRoot(spec).firstChildElement("mandatory").isNull();
}

// IEC61131 is taken by name and other folders only when marked mandatory, so optional libraries do
// not reach the block and type tests; the parsing tests walk the folders themselves and do cover
// them. Commons come before families, which makes FindBlock meet a commons block first when a
// family has one of the same name.
std::vector<TLib> Libraries()
{
    std::vector<TLib> libs;
    const QString commons = LibRoot + "/commons";
    for (const QString &name : SubFolders(commons))
        if (name == "IEC61131" || IsMandatory(commons + "/" + name))
            libs.push_back({commons + "/" + name, {}});
    const QString families = LibRoot + "/families";
    for (const QString &family : SubFolders(families))
        for (const QString &name : SubFolders(families + "/" + family))
            if (name == "IEC61131" || IsMandatory(families + "/" + family + "/" + name))
                libs.push_back({families + "/" + family + "/" + name, family});
    return libs;
}

QStringList Families()
{
    return SubFolders(LibRoot + "/families");
}

// What a family sees: the commons libraries and its own.
bool InScope(const TLib &lib, const QString &family)
{
    return lib.Family.isEmpty() || lib.Family == family;
}

// The names of every `element` of one document of the libraries a family sees.
std::set<QString> NamesSeen(const QString &family, const QString &document, const QString &element)
{
    // Reads the documents again on each call, so tests that ask once per block keep the result per
    // family. With an empty family only commons libraries are in scope: a commons block or type
    // may not rely on something that a single family adds.
    std::set<QString> names;
    for (const TLib &lib : Libraries())
        if (InScope(lib, family) && QFile::exists(lib.Path + document))
            for (const QDomElement &e : Descendants(LoadRoot(lib.Path + document), element))
                names.insert(Text(e, "name"));
    return names;
}

std::set<QString> TypeNames(const QString &family)
{
    return NamesSeen(family, "/dataTypes.xml", "type");
}

std::set<QString> GroupNames(const QString &family)
{
    return NamesSeen(family, "/groups.xml", "group");
}

// One interface of a block with the library it came from. An empty Family means commons. Interface
// is a shared handle to the node, so a copy of TBlock refers to the same element.
struct TBlock {
    QString Library;
    QString Family;
    QDomElement Interface;
    QString Name() const { return Text(Interface, "name"); }
    // The order of this list matters: copy indexes, CPU point tags and build positions elsewhere
    // in the documents are zero-based indexes into it.
    QList<QDomElement> Definitions() const
    {
        return Descendants(Interface.firstChildElement("parameters").firstChildElement("definition"), "parameter");
    }
};

// A file may hold several interfaces and each becomes a block of its own. A library without one of
// the two folders simply adds nothing. The vector must be kept while pointers from FindBlock are
// in use.
std::vector<TBlock> Blocks()
{
    std::vector<TBlock> blocks;
    for (const TLib &lib : Libraries())
        for (const QString &folder : {QStringLiteral("functions"), QStringLiteral("functionblocks")})
            for (const QString &file : XmlFiles(lib.Path + "/" + folder))
                for (const QDomElement &i : Descendants(LoadRoot(file), "interface"))
                    blocks.push_back({lib.Path, lib.Family, i});
    return blocks;
}

// A block matches if it belongs to commons or to the given family, and the first match wins. The
// result is null when the family cannot see such a block, even if another family ships it.
const TBlock *FindBlock(const std::vector<TBlock> &blocks, const QString &name, const QString &family)
{
    for (const TBlock &b : blocks)
        if (b.Name() == name && (b.Family.isEmpty() || b.Family == family))
            return &b;
    return nullptr;
}
// The answer points into the list: a temporary list would be gone before
// the answer is read.
const TBlock *FindBlock(std::vector<TBlock> &&, const QString &, const QString &) = delete;

// The root element each kind of document must have.
QString ExpectedRoot(const QString &path)
{
    // The folder is tested before the name, so block files may be called anything as long as they
    // lie directly in functions or functionblocks. Other documents are recognised by their base
    // name in lower case: dataTypes.xml becomes datatypes and must have the root main. An empty
    // answer means an unknown kind of document.
    const QString base = QFileInfo(path).completeBaseName().toLower();
    const QString folder = QFileInfo(path).dir().dirName().toLower();
    if (folder == "functions" || folder == "functionblocks")
        return "interfaces";
    static const std::map<QString, QString> roots{{"spec", "specification"},
                                                  {"groups", "groups"},
                                                  {"datatypes", "main"},
                                                  {"firmware", "firmware"},
                                                  {"db_global_system_area", "area"}};
    const auto it = roots.find(base);
    return it == roots.end() ? QString() : it->second;
}

// A group of variables sharing a prefix inside a memory area. Length and VarLength are in bytes,
// and an absent element means 256 and 1. IsFree holds only for the exact text "true".
struct TSet {
    QDomElement Element;
    QString Prefix() const { return Text(Element, "prefix"); }
    int Length() const { return Int(Element, "length", 256); }
    int VarLength() const { return Int(Element, "dataTypeLength", 1); }
    bool IsFree() const { return Text(Element, "is_free") == "true"; }
    QStringList DataTypes() const
    {
        QStringList list;
        for (const QDomElement &t : Children(Element.firstChildElement("dataTypes")))
            list << t.text();
        return list;
    }
};

// Gives a null element when the specification has no memoryAreas, so Area and the loops over its
// children find nothing instead of failing on an empty list.
QDomElement MemoryAreas(const QString &family)
{
    return Descendants(LoadRoot(LibRoot + "/families/" + family + "/spec.xml"), "memoryAreas").value(0);
}

// Returns the first area of that type or a null element. familySpecs relies on the null to check
// that a family has no remoteIO area.
QDomElement Area(const QString &family, const QString &type)
{
    for (const QDomElement &area : Children(MemoryAreas(family)))
        if (Text(area, "type") == type)
            return area;
    return {};
}

std::vector<TSet> Sets(const QDomElement &area)
{
    std::vector<TSet> sets;
    for (const QDomElement &s : Children(area.firstChildElement("sets")))
        sets.push_back({s});
    return sets;
}

// The pointer leads into the vector passed in, so that vector has to be a named variable which
// outlives it.
const TSet *FindSet(const std::vector<TSet> &sets, const QString &prefix)
{
    for (const TSet &s : sets)
        if (s.Prefix() == prefix)
            return &s;
    return nullptr;
}
const TSet *FindSet(std::vector<TSet> &&, const QString &) = delete; // as FindBlock

} // namespace

class TestSystemLibraries : public QObject {
    Q_OBJECT

private slots:
    void everyDocumentParsesWithItsRoot()
    {
        const QStringList files = XmlFiles(LibRoot);
        // Guards against a wrong root folder: with no files the loop below would check nothing and
        // the test would pass. Adding a new kind of document also needs an entry in ExpectedRoot,
        // or the check for an unknown root fails.
        QVERIFY2(files.size() > 40, qPrintable(LibRoot));
        for (const QString &file : files) {
            QString error;
            const QDomDocument doc = Load(file, error);
            QVERIFY2(!doc.isNull(), qPrintable(error));
            const QString root = ExpectedRoot(file);
            QVERIFY2(!root.isEmpty(), qPrintable("unexpected document " + file));
            QCOMPARE(doc.documentElement().tagName(), root);
        }
    }

    // Gives the documents to a second, independent parser, since QDom may let through what another
    // rejects. One process takes the whole list, and its exit code is non-zero if any file fails.
    // Without the tool the test is skipped, not failed.
    void xmllintAcceptsEveryDocument()
    {
        const QString xmllint = QStandardPaths::findExecutable("xmllint");
        if (xmllint.isEmpty())
            QSKIP("xmllint is not installed");
        QProcess process;
        process.start(xmllint, QStringList{"--noout"} + XmlFiles(LibRoot));
        QVERIFY(process.waitForFinished(60000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    }

    void elementaryTypes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        const std::pair<const char *, int> sizes[] = {
            {"BOOL", 1},        {"BYTE", 1},  {"INT", 2},           {"UINT", 2},  {"WORD", 2},
            {"DINT", 4},        {"UDINT", 4}, {"DWORD", 4},         {"REAL", 4},  {"TIME", 4},
            {"TIME_OF_DAY", 4}, {"DATE", 4},  {"DATE_AND_TIME", 4}, {"STRING", 4}};
        for (const auto &[name, size] : sizes)
            QTest::newRow(name) << QString(name) << size;
    }

    void elementaryTypes()
    {
        QFETCH(QString, name);
        QFETCH(int, size);
        // The list is kept in a variable because the iterator found below points into it.
        const auto types = Descendants(LoadRoot(LibRoot + "/commons/IEC61131/dataTypes.xml"), "type");
        const auto it =
            std::find_if(types.begin(), types.end(), [&](const QDomElement &t) { return Text(t, "name") == name; });
        QVERIFY(it != types.end());
        QCOMPARE(Text(*it, "kind"), QString("elementary"));
        QCOMPARE(Int(*it, "len", 0), size);
        QCOMPARE(Text(*it, "identifier").size(), 1);
    }

    // A nested type's parent is the type named two places before its container:
    // INT must reach ANY through ANY_INT and ANY_NUM, so that generic variants
    // (ANY_NUM, ANY) accept it.
    void genericAncestors_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("ancestors");
        QTest::newRow("INT") << "INT" << QStringList{"ANY_INT", "ANY_NUM", "ANY"};
        QTest::newRow("UDINT") << "UDINT" << QStringList{"ANY_INT", "ANY_NUM", "ANY"};
        QTest::newRow("REAL") << "REAL" << QStringList{"ANY_REAL", "ANY_NUM", "ANY"};
        QTest::newRow("WORD") << "WORD" << QStringList{"ANY_BIT", "ANY"};
        QTest::newRow("DATE") << "DATE" << QStringList{"ANY_DATE", "ANY"};
        QTest::newRow("STRING") << "STRING" << QStringList{"ANY"};
        QTest::newRow("ANY") << "ANY" << QStringList{};
    }

    void genericAncestors()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, ancestors);
        // The root is held in a variable because the walk below compares parent nodes with it to
        // recognise the top level.
        const QDomElement main = LoadRoot(LibRoot + "/commons/IEC61131/dataTypes.xml");
        std::map<QString, QString> parent;
        for (const QDomElement &t : Descendants(main, "type")) {
            const QDomNode container = t.parentNode();
            // The container holding this type lies directly under the root, so the type is at the
            // top level and gets no parent entry. ANY must end up here for the chain to stop at
            // it.
            if (container.parentNode() == main)
                continue;
            // Siblings are counted as nodes, not as elements, so a comment placed between the name
            // and the container would shift the result. The tag check turns that into a failure
            // instead of a wrong parent.
            const QDomElement before = container.previousSibling().previousSibling().toElement();
            QCOMPARE(before.tagName(), QString("name"));
            parent[Text(t, "name")] = before.text();
        }
        QStringList chain;
        // Climbs until a name has no parent, storing each step. From INT it collects ANY_INT,
        // ANY_NUM and ANY, then stops; from ANY it collects nothing.
        for (QString n = name; parent.count(n);)
            chain << (n = parent[n]);
        QCOMPARE(chain, ancestors);
    }

    void blocksAreWellFormed()
    {
        const std::vector<TBlock> blocks = Blocks();
        QVERIFY(blocks.size() > 80);
        std::map<QString, std::set<QString>> groups;
        for (const TBlock &b : blocks) {
            const QString where = b.Library + ": " + b.Name();
            QVERIFY2(!b.Name().isEmpty(), qPrintable(b.Library));
            // Reading the group names means parsing several documents, so they are read once per
            // family. For commons blocks the key is the empty family.
            if (!groups.count(b.Family))
                groups[b.Family] = GroupNames(b.Family);
            QVERIFY2(groups[b.Family].count(Text(b.Interface, "group")), qPrintable(where + " group"));
            const int autoEnable = Int(b.Interface, "autoEnable", 0);
            QVERIFY2(autoEnable >= 0 && autoEnable <= 2, qPrintable(where));
            const auto defs = b.Definitions();
            QVERIFY2(!defs.isEmpty(), qPrintable(where));
            QStringList inputs, outputs;
            bool outputSeen = false;
            for (const QDomElement &d : defs) {
                const bool in = Text(d, "direction") == "in";
                QVERIFY2(!(in && outputSeen), qPrintable(where + ": inputs come before outputs"));
                // Anything that is not "in" counts as an output, and once one is seen no input may
                // follow. The sequence in, out, in fails at its third parameter. This order is
                // also what makes the first input the block's first parameter.
                outputSeen = outputSeen || !in;
                (in ? inputs : outputs) << Text(d, "name");
                for (const char *copy : {"dataTypeCopy", "membersQtyCopy", "elementLengthCopy"}) {
                    // The value is the position of another parameter, or -1 when nothing is
                    // copied. With four definitions, 0 to 3 are valid and 4 fails; an unreadable
                    // number becomes INT_MIN and fails the lower bound.
                    const int index = Int(d, copy, -1);
                    QVERIFY2(index >= -1 && index < defs.size(), qPrintable(where + " " + copy));
                }
            }
            // EN and ENO are pins, first input and first output, whenever the
            // ladder may show them; a block with defined enabling has no such pins.
            const QString en = Text(b.Interface, "enableIn"), eno = Text(b.Interface, "enableOut");
            // Blocks with autoEnable 1 must not list the two names among their parameters. For 0
            // and 2 they must come first in their direction, unless the interface names no
            // enableIn, in which case nothing is required. value(0) gives an empty string on an
            // empty list, so a block without outputs fails the comparison and does not crash.
            if (autoEnable == 1) {
                QVERIFY2(!inputs.contains(en) && !outputs.contains(eno), qPrintable(where));
            } else if (!en.isEmpty()) {
                QVERIFY2(inputs.value(0) == en && outputs.value(0) == eno, qPrintable(where + " EN/ENO"));
            }
            const auto variants = Children(b.Interface.firstChildElement("parameters").firstChildElement("types"));
            QVERIFY2(!variants.isEmpty(), qPrintable(where));
            // A variant lists its types by position, one for each definition. One too few or too
            // many would pair the later types with the wrong parameters.
            for (const QDomElement &v : variants)
                QVERIFY2(Descendants(v, "parameter").size() == defs.size(), qPrintable(where + " variant size"));
        }
    }

    void opcodesAreUniqueAndListed()
    {
        // One map serves all families, so two families may not use the same opcode even though
        // neither sees the other's blocks. Each type variant has an opcode of its own. The stored
        // text names the first user for the failure message.
        std::map<int, QString> seen;
        for (const TBlock &b : Blocks())
            for (const QDomElement &v :
                 Children(b.Interface.firstChildElement("parameters").firstChildElement("types"))) {
                bool ok = false;
                const int opcode = Text(v, "opcode").toInt(&ok);
                // The opcode must lie between 1 and 65535, which fits in 16 bits.
                QVERIFY2(ok && opcode > 0 && opcode < 0x10000, qPrintable(b.Name()));
                // emplace keeps an existing entry and reports added as false, so on a clash the
                // iterator still names the block that took the opcode first.
                const auto [it, added] = seen.emplace(opcode, b.Library + "/" + b.Name());
                QVERIFY2(
                    added,
                    qPrintable(QString("opcode %1 of %2 already used by %3").arg(opcode).arg(b.Name(), it->second)));
            }
        QFile list(LibRoot + "/OPCODES.md");
        QVERIFY(list.open(QIODevice::ReadOnly | QIODevice::Text));
        std::set<int> listed;
        // Matches table rows such as "| 26 | 0x001A |" and captures the decimal number. Headings
        // and other text do not match and are passed over.
        static const QRegularExpression row(R"(^\| (\d+) \| 0x[0-9A-F]{4} \|)");
        for (const QString &line : QString::fromUtf8(list.readAll()).split('\n'))
            if (const auto m = row.match(line); m.hasMatch())
                listed.insert(m.captured(1).toInt());
        std::set<int> used;
        for (const auto &entry : seen)
            used.insert(entry.first);
        // Comparing whole sets checks both directions: an opcode missing from the list fails, and
        // so does a row left behind after its block was removed.
        QCOMPARE(listed, used);
    }

    void parameterTypesExist()
    {
        // Type names are kept per family, as each lookup parses documents. The names come from the
        // variants under types, because that is where each parameter's concrete dataType stands.
        std::map<QString, std::set<QString>> scopes;
        for (const TBlock &b : Blocks()) {
            if (!scopes.count(b.Family))
                scopes[b.Family] = TypeNames(b.Family);
            const std::set<QString> &types = scopes[b.Family];
            for (const QDomElement &p :
                 Descendants(b.Interface.firstChildElement("parameters").firstChildElement("types"), "parameter"))
                QVERIFY2(types.count(Text(p, "dataType")),
                         qPrintable(b.Library + ": " + b.Name() + " " + Text(p, "dataType")));
        }
        // Structure members too.
        for (const TLib &lib : Libraries())
            if (QFile::exists(lib.Path + "/dataTypes.xml")) {
                // Types are looked up in the scope of the library that declares the structure. A
                // commons structure can therefore use commons types only, while a family structure
                // may use both.
                const std::set<QString> types = TypeNames(lib.Family);
                for (const QDomElement &m : Descendants(LoadRoot(lib.Path + "/dataTypes.xml"), "member"))
                    for (const QDomElement &field : Children(m))
                        QVERIFY2(types.count(Text(field, "dataType")), qPrintable(lib.Path));
            }
    }

    // The build finds the CPU points of special blocks by parameter position.
    void specialBuildBlocks_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("constraint");
        QTest::addColumn<QList<int>>("positions"); // parameters the build reads by position
        QTest::newRow("CPU_COUNTER") << "CPU_COUNTER"
                                     << "cpu_counter" << QList<int>{};
        QTest::newRow("CPU_COUNTER_Z") << "CPU_COUNTER_Z"
                                       << "cpu_counter_z" << QList<int>{};
        QTest::newRow("HS_COUNTER") << "HS_COUNTER"
                                    << "hs_counter" << QList<int>{8, 11};
        QTest::newRow("ANGLE_COUNTER") << "ANGLE_COUNTER"
                                       << "angle_counter" << QList<int>{};
        QTest::newRow("PWM") << "PWM"
                             << "" << QList<int>{2};
        QTest::newRow("PTO") << "PTO"
                             << "" << QList<int>{7};
        QTest::newRow("FIR_LOW_PASS") << "FIR_LOW_PASS"
                                      << "" << QList<int>{0};
    }

    void specialBuildBlocks()
    {
        QFETCH(QString, block);
        QFETCH(QString, constraint);
        QFETCH(QList<int>, positions);
        const std::vector<TBlock> blocks = Blocks();
        QVERIFY(FindBlock(blocks, block, "K7M")); // the richest family ships them all
        // Goes through every block of this name, in commons and in each family, so a family's own
        // version is held to the same rules. The FindBlock check before it ensures that the loop
        // has at least one block to test.
        for (const TBlock &b : blocks) {
            if (b.Name() != block)
                continue;
            const QString where = b.Library + ": " + block;
            QCOMPARE(Text(b.Interface, "specialBuild"), QString("true"));
            const auto defs = b.Definitions();
            for (int position : positions)
                QVERIFY2(position < defs.size(), qPrintable(where));
            // Each tag must split into exactly two parts at '='. A tag such as param_x=8 is stored
            // under param_x, and since its key starts with param_, its value must be a valid
            // position in the definitions.
            std::map<QString, QString> tags;
            for (const QDomElement &tag : Children(b.Interface.firstChildElement("specialBuildTags"))) {
                const QStringList pair = tag.text().split('=');
                QVERIFY2(pair.size() == 2, qPrintable(where + " " + tag.text()));
                tags[pair[0]] = pair[1];
                if (pair[0].startsWith("param_")) {
                    bool ok = false;
                    const int position = pair[1].toInt(&ok);
                    QVERIFY2(ok && position >= 0 && position < defs.size(), qPrintable(where + " " + tag.text()));
                    QVERIFY2(Text(defs[position], "paramType") == "variable" ||
                                 Text(defs[position], "direction") == "out",
                             qPrintable(where + " CPU point must be a variable"));
                }
            }
            // Reading a missing key through operator[] creates an empty entry, so a block without
            // this tag compares as an empty string.
            QCOMPARE(tags["contraintName"], constraint);
        }
    }

    void recipeBlockNamesFiveTags()
    {
        const std::vector<TBlock> blocks = Blocks();
        for (const QString &family : Families()) {
            // The block may come from commons or from the family itself, but each family must see
            // one. Its number of parameters is fixed at five, and none of them may accept a
            // constant in place of a variable.
            const TBlock *recipe = FindBlock(blocks, "RECIPE", family);
            QVERIFY2(recipe, qPrintable(family));
            QCOMPARE(recipe->Definitions().size(), 5);
            for (const QDomElement &d : recipe->Definitions())
                QCOMPARE(Text(d, "paramType"), QString("variable"));
        }
    }

    // The shipped content exercises every branch of the library grammar.
    void everyBranchIsShipped()
    {
        // The family is part of the key because the same id in two families belongs to different
        // limits. The set gathers the maxima stated for an id, and a consistent id ends with one
        // entry. Two blocks giving 4 and 8 for one id would leave two entries and fail below.
        std::map<std::pair<QString, int>, std::set<int>> maximumById; // (family, id) -> maxima
        std::map<std::pair<QString, int>, int> blocksById;
        std::set<int> autoEnables;
        std::set<QString> systemObjects;
        bool exclusive = false, acceptNull = false, clients = false, multipleMin2 = false, unlimited = false;
        const std::vector<TBlock> blocks = Blocks();
        for (const TBlock &b : blocks) {
            autoEnables.insert(Int(b.Interface, "autoEnable", 0));
            // -1 stands for a block without an instance limit, which is then left out of both
            // maps.
            const int id = Int(b.Interface, "maximum_id", -1);
            if (id >= 0) {
                maximumById[{b.Family, id}].insert(Int(b.Interface, "maximum", -1));
                ++blocksById[{b.Family, id}];
                QVERIFY2(id < 64, qPrintable(b.Name())); // the application keeps 64 instance counters
            }
            // An id whose maximum is absent or negative is counted but not limited. At least one
            // shipped block must use this form.
            unlimited = unlimited || (id >= 0 && Int(b.Interface, "maximum", -1) < 0);
            for (const QDomElement &other : Children(b.Interface.firstChildElement("exclusive_list"))) {
                exclusive = true;
                // A name in the exclusive list must be a block visible from the same scope,
                // otherwise the exclusion could never apply.
                QVERIFY2(FindBlock(blocks, other.text(), b.Family), qPrintable(other.text()));
            }
            clients = clients || Children(b.Interface.firstChildElement("clients")).size() > 1;
            for (const QDomElement &d : b.Definitions()) {
                acceptNull = acceptNull || Text(d, "null") == "true";
                multipleMin2 = multipleMin2 || (Text(d, "multiple") == "true" && Int(d, "min", 0) == 2);
                if (!Text(d, "systemObject").isEmpty())
                    systemObjects.insert(Text(d, "systemObject"));
            }
        }
        QCOMPARE(autoEnables, (std::set<int>{0, 1, 2}));
        QCOMPARE(systemObjects, (std::set<QString>{"candevice", "cannetwork"}));
        QVERIFY(exclusive && acceptNull && clients && multipleMin2 && unlimited);
        int shared = 0;
        for (const auto &[key, maxima] : maximumById) {
            QVERIFY2(maxima.size() == 1, "blocks sharing a maximum id share one maximum");
            // The comparison adds 1 for each id used by more than one block. At least one such id
            // must exist, or the rule about shared maxima would pass without being exercised.
            shared += blocksById[key] > 1;
        }
        QVERIFY(shared > 0);
        QVERIFY(QDir(LibRoot + "/families/K7M/IEC61131").exists()); // family additions to IEC61131
    }

    // systemVariables uses these rows too, so a new family needs an entry only here and is then
    // covered by both tests. That test leaves the remoteIO column unread.
    void familySpecs_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("remoteIO");
        QTest::newRow("K7M") << "K7M" << true;
        QTest::newRow("K7S") << "K7S" << true;
        QTest::newRow("K7R") << "K7R" << true; // the catalog lets it take a CANopen master
        QTest::newRow("K7H") << "K7H" << false;
        QTest::newRow("K7C") << "K7C" << false;
    }

    void familySpecs()
    {
        QFETCH(QString, family);
        QFETCH(bool, remoteIO);
        const QDomElement spec = LoadRoot(LibRoot + "/families/" + family + "/spec.xml");
        QCOMPARE(spec.tagName(), QString("specification"));
        // Zero limits would refuse every recipe frame.
        QVERIFY(Int(spec.firstChildElement("recipes"), "maxFrames", 0) > 0);
        QVERIFY(Int(spec.firstChildElement("recipes"), "maxFrames", 0) <= 16);
        QVERIFY(Int(spec.firstChildElement("recipes"), "maxRecipes", 0) > 0);
        // Checks both directions: a family marked true must have the area and a family marked
        // false must not.
        QCOMPARE(Area(family, "remoteIO").isNull(), !remoteIO);
        const QDomElement system = Area(family, "system"), user = Area(family, "user");
        QVERIFY(!system.isNull() && !user.isNull());

        const std::vector<TSet> userSets = Sets(user);
        const std::pair<const char *, int> fixed[] = {{"%MX", 1}, {"%MW", 2}, {"%MD", 4}, {"%MR", 4}, {"%MT", 4}};
        for (const auto &[prefix, varLength] : fixed) {
            const TSet *set = FindSet(userSets, prefix);
            QVERIFY2(set && !set->IsFree(), prefix);
            QCOMPARE(set->VarLength(), varLength);
        }
        QVERIFY(std::any_of(userSets.begin(), userSets.end(), [](const TSet &s) { return s.IsFree(); }));
        const std::vector<TSet> systemSets = Sets(system);
        const TSet *strings = FindSet(systemSets, "%SA");
        QVERIFY(strings && strings->DataTypes() == QStringList{"STRING"});

        const std::set<QString> types = TypeNames(family);
        // Both lists hold pairs of begin and end, with the end exclusive, and are filled over all
        // areas before they are checked for overlap.
        std::vector<std::pair<int, int>> modbus, memory;
        for (const QDomElement &area : Children(MemoryAreas(family))) {
            const int address = Int(area, "address", 0);
            int total = 0;
            for (const TSet &set : Sets(area)) {
                const QString where = family + " " + set.Prefix();
                // The bytes of a set must divide evenly into its variables: 256 bytes of 4-byte
                // variables make 64, while 254 would leave a partial one at the end.
                QVERIFY2(set.Length() > 0 && set.Length() % set.VarLength() == 0, qPrintable(where));
                QVERIFY2(Int(set.Element, "retentive_length", 0) <= set.Length(), qPrintable(where));
                QVERIFY2(Int(set.Element, "max_length", -1) < 0 || Int(set.Element, "max_length", -1) >= set.Length(),
                         qPrintable(where));
                QVERIFY2(!set.DataTypes().isEmpty(), qPrintable(where));
                for (const QString &t : set.DataTypes())
                    QVERIFY2(types.count(t), qPrintable(where + " " + t));
                // Every variable of a group has a register: no "not all variables have
                // modbus address" warning on a fresh project.
                const int registers =
                    set.IsFree() ? set.Length() / 2 : set.Length() / set.VarLength() * (set.VarLength() > 3 ? 2 : 1);
                const int base = Int(set.Element, "modbusAddress", 0);
                QVERIFY2(base + registers <= Int(set.Element, "max_modbusAdd", -1), qPrintable(where));
                // The range kept is the whole reserved one up to max_modbusAdd, not just the
                // registers in use, so a set can grow within its limit without meeting its
                // neighbour.
                modbus.emplace_back(base, Int(set.Element, "max_modbusAdd", -1));
                total += set.Length();
            }
            const int maxLength = Int(area, "max_length", 0);
            QVERIFY2(maxLength <= 0 || total <= maxLength, qPrintable(family + " " + Text(area, "type")));
            // An area occupies its max_length even when its sets fill less. At address 0 with 512
            // bytes of sets and a maximum of 1024 it takes 0 to 1024; without a maximum it takes
            // 512.
            memory.emplace_back(address, address + std::max(total, maxLength));
        }
        for (auto *ranges : {&modbus, &memory}) {
            // Once sorted by start, comparing neighbours is enough to find an overlap. Ranges may
            // touch: (0, 256) and (256, 512) pass, while (0, 256) and (255, 512) fail. The sort
            // also puts the highest area at the back, which the checks after the loop rely on.
            std::sort(ranges->begin(), ranges->end());
            for (size_t i = 1; i < ranges->size(); ++i)
                QVERIFY2((*ranges)[i - 1].second <= (*ranges)[i].first, qPrintable(family + " ranges overlap"));
        }
        // The user area comes last: the POUs' data blocks follow it.
        QCOMPARE(memory.back().first, Int(user, "address", 0));
        // The areas must end below 64 KiB, so that their addresses fit in 16 bits and some room
        // remains after the user area.
        QVERIFY(memory.back().second < 65536);

        const QDomElement firmware = LoadRoot(LibRoot + "/families/" + family + "/firmware.xml");
        QVERIFY(!firmware.firstChildElement("version").text().isEmpty());
    }

    // The loader passes captions, descriptions and help texts through the
    // translation: a shipped text without its Portuguese and French entries
    // would show in English in a translated workbench. Portuguese differs
    // from the English text everywhere but in the names of networks, so a
    // missing entry shows.
    void shippedTextsAreTranslated()
    {
        // Collecting into a set means that a text used in many documents is looked up and reported
        // once. Texts are trimmed, so line breaks around them in the XML do not matter.
        std::set<QString> texts;
        for (const QString &file : XmlFiles(LibRoot)) {
            QString error;
            const QDomDocument doc = Load(file, error);
            for (const char *tag : {"caption", "description", "help"}) {
                const QDomNodeList nodes = doc.elementsByTagName(QLatin1String(tag));
                for (int i = 0; i < nodes.count(); ++i)
                    if (!nodes.at(i).toElement().text().trimmed().isEmpty())
                        texts.insert(nodes.at(i).toElement().text().trimmed());
            }
        }
        // Without this lower bound, a wrong folder would leave nothing to translate and the test
        // would pass.
        QVERIFY(texts.size() > 50);
        QVERIFY(SetLanguage(QStringLiteral("pt")));
        const QStringList names = {QStringLiteral("CANopen"), QStringLiteral("PROFIBUS")};
        QStringList missing;
        for (const QString &text : texts)
            if (_(text) == text && !names.contains(text))
                missing << text;
        QVERIFY(SetLanguage(QStringLiteral("fr")));
        // The French text is read while French is active and compared later. One known text is
        // enough here to show that the catalogue loads; the complete check is made in Portuguese.
        const QString french = _(QStringLiteral("On-delay timer"));
        // The language is global to the process, so it is switched back before the final checks. A
        // failing check returns at once and would otherwise leave French active for the tests that
        // follow.
        SetLanguage(QString());
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
        QCOMPARE(french, QStringLiteral("Temporisation à l'enclenchement"));
    }

    void systemVariables_data() { familySpecs_data(); }

    void systemVariables()
    {
        QFETCH(QString, family);
        const QString path = LibRoot + "/families/" + family + "/db_global_system_area.xml";
        if (!QFile::exists(path)) {
            // The document is optional for the other families, and for them the test ends here as
            // passed. K7M and K7S must ship it.
            QVERIFY2(family != "K7M" && family != "K7S", qPrintable(path));
            return;
        }
        const std::vector<TSet> sets = Sets(Area(family, "system"));
        const QDomElement root = LoadRoot(path);
        // Declared outside the group loop, so a name must be unique across all groups of the
        // family and not just inside its own.
        std::set<QString> names;
        const auto groups = Children(root.firstChildElement("global_variables_list"));
        QVERIFY(!groups.isEmpty());
        for (const QDomElement &group : groups) {
            QCOMPARE(group.tagName(), QString("global_variables"));
            QVERIFY(!Text(group, "slot").isEmpty());
            // The group's prefix must name a set of the system area, and one that is not free,
            // since the offsets below only have meaning with a fixed variable size.
            const TSet *set = FindSet(sets, Text(group, "prefix"));
            QVERIFY2(set && !set->IsFree(), qPrintable(Text(group, "prefix")));
            for (const QDomElement &var : Children(group.firstChildElement("variables"))) {
                // The offset counts variables from 0, not bytes, while the number in iec_name
                // starts at 1: offset 0 under %SA is %SA1. In bytes, offset 3 with 2-byte
                // variables ends at (3 + 1) * 2 = 8, which must not pass the length of the set.
                const int offset = Int(var, "offset", 0);
                const QString where = family + " " + Text(var, "iec_name");
                QCOMPARE(Text(var, "iec_name"), set->Prefix() + QString::number(offset + 1));
                QVERIFY2((offset + 1) * set->VarLength() <= set->Length(), qPrintable(where));
                QVERIFY2(set->DataTypes().contains(Text(var, "data_type")), qPrintable(where));
                // A string needs four bytes beyond its text length. In a slot of 36 bytes, a
                // length of 32 fits and 33 does not.
                if (Text(var, "data_type") == "STRING")
                    QVERIFY2(Int(var, "length", 0) > 0 && Int(var, "length", 0) + 4 <= set->VarLength(),
                             qPrintable(where));
                // insert reports false for a name already present. The upper-case key makes names
                // that differ only in case count as the same.
                QVERIFY2(names.insert(Text(var, "name").toUpper()).second, qPrintable(where + " name repeated"));
                QVERIFY2(QRegularExpression("^[A-Z][A-Z0-9_]*$").match(Text(var, "name")).hasMatch(),
                         qPrintable(where));
            }
        }
    }
};

// Nothing here needs a window or a display, so the tests run on the core application object alone.
QTEST_GUILESS_MAIN(TestSystemLibraries)
#include "tst_systemlibraries.moc"
