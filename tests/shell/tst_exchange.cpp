// Spreadsheet export and import of a controller's global variables, and
// the function and data-type library files, without their windows.
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/archive/Archive.h"
#include "model/archive/ArchiveSecurity.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECDataTypes.h"
#include "model/pou/IECParameter.h"
#include "model/pou/POU.h"
#include "platform/Cp1252.h"
#include "platform/K7Exception.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "shell/exchange/ExportGlobal.h"
#include "shell/exchange/ExportLib.h"
#include "shell/exchange/ImportGlobal.h"
#include "shell/exchange/ImportLib.h"
#include "shell/print/PrintEngine.h"
#include "shell/ui/FrmImportGlobal.h"
#include "shell/ui/FrmImportSteps.h"
#include "shell/ui/FrmPrint.h"
#include "support/BuildFixtures.h"
#include "support/IECTypes.h"
#include "support/SampleProject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <QtTest>

using namespace K7Test;

namespace {

// Looks the name up in the data type registry that IECDataTypes() gives. The result goes unchecked
// into AddDataType and AddMember, so a fixture has to pass a name the registry already holds. Both
// long names such as "TIME_OF_DAY" and short ones such as "INT" are used here.
TIECDataType *Type(const char *name)
{
    return IECDataTypes().Find(QLatin1String(name));
}

// Empties the user area by deleting whichever group stands first until the count reaches zero.
// Index 0 is right on each turn because the groups behind move up as one goes. The loop ends
// because each deletion lowers Count(), and an area that is already empty is left alone.
void ClearUserArea(TController &controller)
{
    TMemoryArea &area = controller.GlobalDB()->UserArea;
    while (area.Count() > 0)
        area.DeleteGlobalVariables(area.GetItem(0));
}

// A fixed group of the user area: rows of the types' first, retentive rows.
TIECGlobalVariables &AddFixed(TController &controller, const char *prefix, std::initializer_list<const char *> types,
                              int varLength, int rows, int retentiveRows, uint32_t address, int modbus)
{
    // The group's size is given in bytes, not rows: 4 rows of 2 bytes ask for 8. The flag after
    // the prefix is false for a group of fixed rows, while the data blocks in these tests pass
    // true there, with a row length of 1.
    TIECGlobalVariables &group = *controller.GlobalDB()->UserArea.AddVariables(rows * varLength, address, 1, 0,
                                                                               QLatin1String(prefix), false, varLength);
    // The order of the types matters. Their names joined by commas become the worksheet's name, as
    // "WORD,INT" in fixedWordGroup, and Name() gives its variables the group's default type.
    for (const char *type : types)
        group.AddDataType(Type(type));
    // Measured like the size, in bytes: 1 retentive row of 2 bytes gives 2. The import checks BOOL
    // rows against it. With 8 rows of which 2 are retentive, boolAttributes expects RETAIN to be
    // taken at %MX8 and refused at %MX2.
    group.RetentiveLength = retentiveRows * varLength;
    group.ModbusAddress = modbus;
    return group;
}

// Adds a named variable straight to the group, without going through the import. The offset counts
// rows from zero while IEC names count from one, so offset 4 of a %MW group at 0x100 with 2-byte
// rows becomes %MW5 at address 0x108. The group returns the new variable, which lets a caller set
// its initial value in the same statement.
TIECGlobalVariable *Name(TIECGlobalVariables &group, int offset, const QString &name, const QString &description)
{
    TGlobalVariableProperties properties;
    properties.Name = name;
    properties.Description = description;
    properties.Offset = offset;
    // One is added because row 0 of the group is the variable numbered 1. The import refuses the
    // number 0, as the "number 0" case of fixedGroupRows shows.
    properties.IECName = group.Prefix + QString::number(offset + 1);
    properties.Length = group.VarLength;
    // Advances by the row length in bytes, so rows of 2 bytes from 0x100 lie at 0x100, 0x102,
    // 0x104 and so on, the same steps the export prints in its Address column.
    properties.Address = group.InitialAddress + uint32_t(offset * group.VarLength);
    properties.DataType = group.DefaultDataType();
    return group.Add(properties, nullptr);
}

// Kept as bytes because the workbook fixtures are put together as raw QByteArray. Where a message
// or a QString needs it, it is converted with fromLatin1, which is lossless for this plain ASCII
// text.
const QByteArray SpreadsheetNamespace = "urn:schemas-microsoft-com:office:spreadsheet";

// A worksheet row as the export writes one: eight string cells.
QString Row(const QStringList &cells)
{
    // Cells pass through the exporter's own escapeXml, so a fixture row is encoded just as an
    // exported one: a euro sign becomes &#8364; and not a raw byte. A list shorter than eight
    // leaves the trailing columns out, and the import reads those as empty. Four cells are enough
    // for address, name, type and attribute.
    QString row = QStringLiteral("<Row>");
    for (const QString &cell : cells)
        row += QStringLiteral("<Cell><Data ss:Type=\"String\">") + TExportGlobal::escapeXml(cell) +
               QStringLiteral("</Data></Cell>");
    return row + QStringLiteral("</Row>\n");
}

// A row of plain cells, then cells given as their markup.
QString RowThen(const QStringList &plain, const QString &cells)
{
    // Unlike Row(), nothing is escaped and no ss:Type is written, so the plain texts must hold no
    // markup characters. The second argument goes in as it stands, which lets a test place a
    // malformed, typed or indexed cell exactly after the plain ones: after four plain cells the
    // markup begins at column 5, Initial Value.
    QString row = QStringLiteral("<Row>");
    for (const QString &cell : plain)
        row += QStringLiteral("<Cell><Data>") + cell + QStringLiteral("</Data></Cell>");
    return row + cells + QStringLiteral("</Row>\n");
}

// The column order here is the one the import reads by position. As the first row it is passed
// over without a message, yet a workbook whose first row is a variable is imported too. Further
// down a heading row is reported as lacking an IEC address, which headingAndShiftedCells checks.
QString Heading()
{
    return Row({"IEC Address", "Name", "Data Type", "Attribute", "Initial Value", "Description", "Address",
                "Modbus Position"});
}

// A workbook of worksheets, each a name and its rows' markup.
QByteArray Workbook(const QList<std::pair<QString, QString>> &sheets)
{
    // The spreadsheet namespace is bound twice, as the default and as ss. In XML a default
    // namespace covers elements but not attributes, so Name, Type and Index belong to the
    // namespace through the ss prefix alone.
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                  "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                                  "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n");
    for (const auto &[name, rows] : sheets)
        text += QStringLiteral("<Worksheet ss:Name=\"") + TExportGlobal::escapeXml(name) +
                QStringLiteral("\"><Table>\n") + rows + QStringLiteral("</Table></Worksheet>\n");
    // The text is encoded as Windows-1252 although the declaration says ISO-8859-1. The two agree
    // except for the bytes 0x80 to 0x9F, where Windows-1252 has printable characters such as the
    // euro sign at 0x80. windowsCharactersSurvive depends on this.
    return ToCp1252(text + QStringLiteral("</Workbook>\n"));
}

// Asks for soffice on the search path and for Python at the fixed path that SavedByCalc starts.
// Both conditions have to stay in step with that call, or a test would run into a failed process
// where it should be skipped.
bool CalcIsInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() &&
           QFile::exists(QStringLiteral("/usr/bin/python3"));
}

// The workbook opened in LibreOffice Calc, edited (SHEET!CELL=TEXT) and
// saved in its own format, by tests/shell/calc_edit.py; empty when Calc
// failed (its errors are printed).
QByteArray SavedByCalc(const QByteArray &workbook, const QStringList &edits)
{
    // Both workbooks live in this folder, which is deleted when the function returns. That is why
    // the result is handed back as bytes and not as a path.
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("vars.xls"));
    const QString target = dir.filePath(QStringLiteral("calc.xls"));
    if (!WriteFile(source, workbook))
        return {};
    QProcess calc;
    // The edits are appended as separate arguments and no shell takes part, so a text such as
    // "DATA_BLOCK!D10=NON RETAIN" reaches the script whole, its blank included. With an empty list
    // the workbook is merely opened and saved again.
    calc.start(QStringLiteral("/usr/bin/python3"),
               QStringList{QStringLiteral(K7_SOURCE_DIR "/tests/shell/calc_edit.py"), source, target} + edits);
    // waitForFinished is false when the process could not start or is still running after 300
    // seconds, and it has to come first, because an exit code means something only once the
    // process has ended. Either failure gives an empty result, which callers check with isEmpty().
    if (!calc.waitForFinished(300000) || calc.exitCode() != 0) {
        qWarning("%s", calc.readAllStandardError().constData());
        return {};
    }
    return ReadFile(target);
}

// What one import left behind. The engine is built on Data and the tests read counters and errors
// from Data afterwards. The log belongs to the engine and is copied into Log, since the engine
// itself is gone once Import() returns.
struct TImportRun {
    TImportGlobalData Data;
    QStringList Log;
};

// Searches in the application's own order, so with several POUs of a kind the one of lowest index
// comes back. The result is null when there is none. The pointer stays the application's and goes
// stale when that POU is replaced or its project is closed.
TPOU *FirstOfKind(const TApp &app, TPOUKind kind)
{
    for (int i = 0; i < app.GetPOUCount(); ++i)
        if (app.GetItem(i)->Kind() == kind)
            return app.GetItem(i);
    return nullptr;
}

// A user type has to be known in two places: the registry, where lookups by name find it, and the
// application, whose DataTypes() list is what the tests count. The single INT member gives it
// content that can be compared after an import, and members added later follow it from index 1.
TIECDataType *AddStructure(TApp &app, const char *name)
{
    TIECDataType *type =
        IECDataTypes().Add(QLatin1String(name), dtkUserDefined, app.Name(), scApplication, nullptr, QString(), 0);
    // Takes index 0, so the type a caller adds next is Member(1). The valve's seal is looked up
    // there after the project is reopened.
    type->AddMember(QStringLiteral("Level"), Type("INT"), 0);
    app.AddDataType(type);
    return type;
}

// A library file of the given entries, each stored under the default
// password as the workbench stores them.
void WriteLibrary(const QString &path, const QList<std::pair<QString, QByteArray>> &entries)
{
    // The file name must be set before CreateArchive, and closing comes after the last entry.
    // SaveXml takes the content first and the entry's name second, the reverse of the pairs in the
    // list.
    TArchive archive;
    archive.SetFileName(path);
    archive.CreateArchive();
    for (const auto &[name, data] : entries)
        archive.SaveXml(data, name);
    archive.CloseArchive();
}

QList<std::pair<QString, QByteArray>> LibraryEntries(const QString &path)
{
    // The counterpart of WriteLibrary: reads a library into pairs of entry name and content. Tests
    // take a good exported library, shorten, alter or drop entries in memory, and write the result
    // back, so the damage is limited to the entry they name.
    TArchive archive;
    archive.SetFileName(path);
    archive.OpenArchive();
    QList<std::pair<QString, QByteArray>> entries;
    for (const QString &name : archive.EntryNames())
        entries.append({name, archive.LoadXml(name)});
    archive.CloseArchive();
    return entries;
}

// Opens the file and imports it as a POU of the wanted kind. A refusal gives null and its reason
// is the last text of the scripted dialogs, so answers to expected questions must be queued before
// the call. The returned POU belongs to the controller's application and outlives the importer.
TPOU *ImportPouFile(const QString &path, TController &controller, TPOUKind kind,
                    std::vector<TIECDataType *> *created = nullptr)
{
    TArchive archive;
    archive.SetFileName(path);
    archive.OpenArchive();
    TImportLib library(&controller, kind);
    TPOU *pou = library.ImportPou(archive);
    // The list of created types is fetched while the importer still exists. The pointers are
    // copied, and callers that have no use for them leave the parameter out.
    if (created)
        *created = library.CreatedDataTypes();
    return pou;
}

// Imports a single data type, for which the importer needs no POU kind. It is a temporary that
// ends with the return statement, while the type it hands back stays registered. Null means
// refused, with the reason in the last dialog text.
TIECDataType *ImportTypeFile(const QString &path, TController &controller)
{
    TArchive archive;
    archive.SetFileName(path);
    archive.OpenArchive();
    return TImportLib(&controller).ImportDataType(archive);
}

// The text of the PDF's pages (pdftotext), one string a page; empty when
// the tool is missing.
QStringList PdfPages(const QString &pdf)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess process;
    // The layout option keeps the columns of a table row side by side on one line, which the row
    // patterns of longTablesContinue rely on. The final dash sends the text to standard output,
    // where it is read as UTF-8.
    process.start(tool, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    process.waitForFinished(60000);
    // pdftotext ends each page with a form feed, so splitting at it leaves an empty part behind
    // the last page: five pages give six parts. That last part is dropped below, as the page
    // counts would otherwise be one too high.
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// A copy of the example project, opened.
struct TSampleCopy {
    // Declared before the project on purpose of order: members are destroyed in reverse, so the
    // project is closed first and its folder is removed after it.
    QTemporaryDir Dir;
    TProject Project;
    // False means that the copy or the opening failed, and callers check it with QVERIFY. Working
    // on a copy keeps the example in the source tree unchanged, whatever a test does to the
    // project.
    bool Open()
    {
        const QString file = Dir.filePath(QStringLiteral("sample.qrj"));
        if (!QFile::copy(QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj"), file))
            return false;
        // QFile::copy carries the source's permissions over, so a read-only source tree would give
        // a read-only copy. The owner's read and write rights are set before the project is
        // opened.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        Project.FileName = file;
        return TProjectFile(Project).OpenProject();
    }
};

} // namespace

// QtTest runs each private slot as a test, and a slot named with _data fills the table of rows for
// the slot of the same name. F is the state they share, built anew for each run, so changes to a
// controller do not reach the next test. Tests of library travel and printing drop F first and
// open a project of their own, with their own scripted dialogs.
class TestExchange : public QObject {
    Q_OBJECT

    std::unique_ptr<TSampleProjectFixture> F;

    // The fixture owns this controller, so the reference ends with F.reset(). Tests that call
    // reset early must not use it, or Slot(), afterwards.
    TController &Modular() const { return *F->Controllers.Modular; }
    TController &Slot() const { return *F->Controllers.Slot; }

    // A controller of the sample's first family without hardware and
    // without user-area groups.
    TController &Bare() const
    {
        // Adds another controller to the project at each call. A test must therefore keep the
        // reference and not call Bare() a second time, since the second controller would lack the
        // groups the first was given. The new controller's user area is cleared because the tests
        // count on their own groups being the only ones there.
        TController &controller = *F->Project->AddController(Modular().Family());
        ClearUserArea(controller);
        return controller;
    }

    // A bare controller whose %MA data block holds a string, an array of
    // INT and an array of strings: the exported "datablock" workbook.
    TController &WithDataBlock() const
    {
        // The worksheet's rows follow from these declarations: heading in row 1, Text in row 2,
        // Table in row 3 with its elements in rows 4 to 6, Names in row 7 with its elements in
        // rows 8 and 9. The Calc test addresses cells by these numbers, so a change to the order
        // or sizes here moves its edits too.
        TController &controller = Bare();
        TIECGlobalVariables &block =
            *controller.GlobalDB()->UserArea.AddVariables(64, 0x200, 1, 0, QStringLiteral("%MA"), true, 1);
        // The block takes its variables by element type: INT allows the array of INT, STRING the
        // strings and arrays of strings. dataBlockImport shows that a plain INT variable is
        // refused all the same.
        for (const char *type : {"INT", "STRING"})
            block.AddDataType(Type(type));
        block.Add(GlobalDeclaration(block, QStringLiteral("Text"), QStringLiteral("STRING[20]")), nullptr);
        block.Add(GlobalDeclaration(block, QStringLiteral("Table"), QStringLiteral("ARRAY [1..3] OF INT")), nullptr);
        block.Add(GlobalDeclaration(block, QStringLiteral("Names"), QStringLiteral("ARRAY [0..1] OF STRING[8]")),
                  nullptr);
        // Comes after the last Add, so that the addresses laid out from 0x200 take in the three
        // variables together.
        block.SetVariablesAddresses(block.InitialAddress);
        return controller;
    }

    // Runs one import with fresh data, so the counters of an earlier run never mix in. The sheets
    // argument names the worksheets to import, and others in the workbook are left aside. A
    // workbook that cannot be read makes import() throw, and then the caller gets no result, which
    // is why unreadableWorkbooks drives the engine by itself.
    TImportRun Import(TController &controller, const QByteArray &bytes, const QStringList &sheets,
                      bool deleteOld = false)
    {
        TImportRun run;
        run.Data.controller = &controller;
        run.Data.deleteOldVariables = deleteOld;
        run.Data.worksheetNames = sheets;
        TImportGlobal engine(run.Data);
        engine.import(bytes);
        // The log has to be copied here, before the engine goes out of scope at the end of the
        // function.
        run.Log = engine.Log();
        return run;
    }

    // The wizard's road over a file: its name in the first step, the named
    // worksheets ticked in the second, the third's log once the import ran.
    QString ImportThroughWizard(TController &controller, const QString &file, const QStringList &sheets)
    {
        // Walks the same steps a user takes and returns the log as plain text. An empty string
        // means that a step did not come up or that the import did not finish in time, so callers
        // print the log when a text they expect is absent.
        TFrmImportGlobal wizard(controller);
        wizard.show();
        qobject_cast<TFrmImportStep1 *>(wizard.actualForm())->Edit1->setText(file);
        wizard.NextButton()->click();
        // The form is asked for again after each click, as every step has one of its own type. The
        // cast gives null when the wizard stayed on the first step, for instance because the file
        // was not found.
        auto *list = qobject_cast<TFrmImportStep2 *>(wizard.actualForm());
        if (!list)
            return QString();
        // Column 0 of the list holds the worksheet's name. Names that match nothing tick nothing,
        // and the wizard then refuses to go on.
        for (int i = 0; i < list->ListView1->topLevelItemCount(); ++i)
            if (sheets.contains(list->ListView1->topLevelItem(i)->text(0)))
                list->ListView1->topLevelItem(i)->setCheckState(0, Qt::Checked);
        wizard.NextButton()->click();
        auto *log = qobject_cast<TFrmImportStep3 *>(wizard.actualForm());
        // The wizard turns Next back on when the import is done. qWaitFor keeps the event loop
        // running meanwhile, for up to 20 seconds, so the import can proceed while the test waits.
        if (!log || !QTest::qWaitFor([&] { return wizard.NextButton()->isEnabled(); }, 20000))
            return QString();
        return log->Memo1->toPlainText();
    }

    // Compares the workbook with its golden file (K7_UPDATE_GOLDEN=1
    // writes it) and checks it with the real XML tools.
    void CompareGolden(const QByteArray &bytes, const QString &name)
    {
        // With the update variable set, the bytes are written first and then compared with what
        // was just written, so the comparison holds and the golden file is new. A failed check
        // leaves this helper alone: QtTest's macros return from the function they stand in, and
        // the calling test goes on to its next line, though it is marked as failed.
        const QString path = Fixture(QStringLiteral("exchange/") + name + QStringLiteral(".xls"));
        if (qEnvironmentVariableIsSet("K7_UPDATE_GOLDEN"))
            QVERIFY(WriteFile(path, bytes));
        QCOMPARE(bytes, ReadFile(path));
    }

private slots:
    // QtTest calls this before each test and before each row of a data-driven one, so rows too
    // begin with an untouched sample project.
    void init() { F = std::make_unique<TSampleProjectFixture>(); }
    // Resetting a pointer that a test has already reset does nothing, so tests may drop the
    // fixture early without telling anyone.
    void cleanup() { F.reset(); }

    // A controller without groups and hardware has nothing to put on a worksheet, so the closing
    // Workbook tag follows the styles directly. The test fixes the frame that the other golden
    // files share, including its line ends: the number of line feeds must equal the number of CR
    // LF pairs.
    void emptyControllerGivesHeaderOnly()
    {
        const QByteArray bytes = TExportGlobal(Bare()).Workbook();
        CompareGolden(bytes, QStringLiteral("empty"));
        QVERIFY(bytes.endsWith("</Styles>\r\n</Workbook>\r\n"));
        QVERIFY(!bytes.contains("<Worksheet"));
        // Every line ends with CR LF, no line feed alone.
        QCOMPARE(bytes.count("\n"), bytes.count("\r\n"));
    }

    // Follows four 2-byte rows from group to file. The addresses run 0100, 0102, 0104, 0106 and
    // the Modbus positions 50 to 53, one per 2-byte row. The row count is 5, the heading and four
    // rows, although just one row has a name: unnamed rows of a fixed group are written too.
    void fixedWordGroup()
    {
        TController &controller = Bare();
        TIECGlobalVariables &words = AddFixed(controller, "%MW", {"WORD", "INT"}, 2, 4, 1, 0x100, 50);
        // The text holds the five characters XML reserves and the euro sign, which ISO-8859-1
        // lacks. The euro's code 0x20AC is 8364 in decimal, hence the reference &#8364; expected
        // below.
        Name(words, 1, QStringLiteral("A & B & C"), QStringLiteral("x < y > z \"q\" 'a' \u20AC"));
        const QByteArray bytes = TExportGlobal(controller).Workbook();
        CompareGolden(bytes, QStringLiteral("words"));
        QVERIFY(bytes.contains("<Worksheet ss:Name=\"WORD,INT\">"));
        QVERIFY(bytes.contains("ss:ExpandedRowCount=\"5\""));
        QVERIFY(bytes.contains("A &amp; B &amp; C"));
        QVERIFY(bytes.contains("x &lt; y &gt; z &quot;q&quot; &apos;a&apos; &#8364;"));
        // The angle brackets around the numbers tie each match to a whole cell, so 50 cannot be
        // found inside a longer number. QVERIFY2 prints the cell that is absent.
        for (const char *cell : {">0100<", ">0102<", ">0104<", ">0106<", ">50<", ">51<", ">52<", ">53<"})
            QVERIFY2(bytes.contains(cell), cell);
    }

    // The types are added under their long names while the worksheet is called TOD,DT, so the
    // export shortens them. A worksheet name typed with the long forms would not be the one the
    // export gives.
    void boolPartsAndTimeTypes()
    {
        TController &controller = Bare();
        AddFixed(controller, "%MX", {"BOOL"}, 1, 4, 1, 0x10, 0);
        AddFixed(controller, "%MT", {"TIME_OF_DAY", "DATE_AND_TIME"}, 4, 2, 2, 0x20, 10);
        const QByteArray bytes = TExportGlobal(controller).Workbook();
        CompareGolden(bytes, QStringLiteral("boolparts"));
        QVERIFY(bytes.contains("<Worksheet ss:Name=\"TOD,DT\">"));
        // Positions of 4-byte rows advance by two.
        QVERIFY(bytes.contains(">12<"));
    }

    // The nine rows are the heading, three variables and five array elements: 1 + 3 + 3 + 2. An
    // array thus takes one row for itself, with its declaration as the data type, and one for each
    // element.
    void dataBlockRows()
    {
        TController &controller = WithDataBlock();
        const QByteArray bytes = TExportGlobal(controller).Workbook();
        CompareGolden(bytes, QStringLiteral("datablock"));
        QVERIFY(bytes.contains("<Worksheet ss:Name=\"DATA_BLOCK\">"));
        // Three variables, three and two elements.
        QVERIFY(bytes.contains("ss:ExpandedRowCount=\"9\""));
        for (const char *text : {">STRING[20]<", ">ARRAY [1..3] OF INT<", ">ARRAY [0..1] OF STRING[8]<"})
            QVERIFY2(bytes.contains(text), text);
    }

    // Spreadsheet programs refuse two worksheets of one name: a second data
    // block (and any group whose name is taken) adds its prefix, and each
    // worksheet reads back into its own group.
    void worksheetNamesAreDistinct()
    {
        // Two blocks and two WORD groups compete for two names. The first group keeps the plain
        // name and the second adds its prefix, so the list reads DATA_BLOCK, DATA_BLOCK %MB, WORD,
        // WORD %MV.
        TController &controller = Bare();
        TMemoryArea &area = controller.GlobalDB()->UserArea;
        std::vector<TIECGlobalVariables *> blocks;
        for (const char *prefix : {"%MA", "%MB"}) {
            TIECGlobalVariables &block = *area.AddVariables(64, 0x200, 1, 0, QLatin1String(prefix), true, 1);
            block.AddDataType(Type("STRING"));
            // Dropping the first two characters of the prefix leaves A or B, which gives TextA and
            // TextB. The names have to differ because the last checks tell by them which block a
            // variable landed in.
            block.Add(GlobalDeclaration(block, QStringLiteral("Text") + QLatin1String(prefix).mid(2),
                                        QStringLiteral("STRING[10]")),
                      nullptr);
            blocks.push_back(&block);
        }
        AddFixed(controller, "%MW", {"WORD"}, 2, 4, 4, 0x100, 0);
        AddFixed(controller, "%MV", {"WORD"}, 2, 4, 4, 0x200, 0);
        const QByteArray bytes = TExportGlobal(controller).Workbook();
        const QStringList names = TImportGlobal::WorksheetNames(bytes);
        QCOMPARE(names, (QStringList{"DATA_BLOCK", "DATA_BLOCK %MB", "WORD", "WORD %MV"}));
        // With TextB removed, the second block is empty and the import has to create the variable
        // again. Had the suffix been ignored, the row would have gone to the first block, whose
        // count and name are checked for that reason.
        blocks[1]->DeleteReference(0);
        const TImportRun run = Import(controller, bytes, {"DATA_BLOCK %MB"});
        QVERIFY2(run.Data.errors.isEmpty(), qPrintable(run.Data.errors.join('\n')));
        QCOMPARE(blocks[0]->Count(), 1);
        QCOMPARE(blocks[1]->Count(), 1);
        QCOMPARE(blocks[1]->GetItem(0)->Name(), QStringLiteral("TextB"));
        QCOMPARE(blocks[1]->GetItem(0)->IECName, QStringLiteral("%MB1"));
        QCOMPARE(blocks[0]->GetItem(0)->Name(), QStringLiteral("TextA"));
    }

    // The data block's export edited in LibreOffice Calc and saved in the
    // same format: two values changed and a row added, by
    // tests/shell/calc_edit.py (headless soffice) from exchange/datablock.xls
    // with the edits below; exchange/calc-saved.xls is the file Calc wrote.
    // The second row runs Calc now, where it is installed.
    void calcSavedWorkbookReadsBack_data()
    {
        QTest::addColumn<bool>("live");
        QTest::newRow("saved by Calc 7.4") << false;
        QTest::newRow("Calc now") << true;
    }
    // The stored row checks a file that Calc wrote earlier, so it needs no office program. The
    // live row makes the same edits with the installed Calc and has to come to the same results,
    // which is why both share the checks below.
    void calcSavedWorkbookReadsBack()
    {
        QFETCH(bool, live);
        TController &controller = WithDataBlock();
        TIECGlobalVariables &block = *controller.GlobalDB()->UserArea.FindGlobalVariables(QStringLiteral("%MA"));
        const QByteArray exported = TExportGlobal(controller).Workbook();
        // calc-saved.xls was made from datablock.xls, so the export has to match that file byte
        // for byte before the stored row means anything. When the export's format changes, both
        // files have to be made again.
        QCOMPARE(exported, ReadFile(Fixture(QStringLiteral("exchange/datablock.xls"))));
        QByteArray saved = ReadFile(Fixture(QStringLiteral("exchange/calc-saved.xls")));
        if (live) {
            if (!CalcIsInstalled())
                QSKIP("LibreOffice is not installed");
            // By the block's layout, B2 is the name of Text and E5 the initial value of Table[2],
            // the second element of the array whose own row is 3. Row 10 is the first free one,
            // and its five cells describe a new variable %MA4.
            saved = SavedByCalc(exported, {"DATA_BLOCK!B2=Message", "DATA_BLOCK!E5=7", "DATA_BLOCK!A10=%MA4",
                                           "DATA_BLOCK!B10=Extra", "DATA_BLOCK!C10=STRING[8]",
                                           "DATA_BLOCK!D10=NON RETAIN", "DATA_BLOCK!E10=hello"});
            QVERIFY(!saved.isEmpty());
        }
        // The exporter writes its worksheet elements without a prefix and Calc writes them with
        // ss, so this shows that the bytes truly went through Calc and are not the export itself.
        QVERIFY(saved.contains("<ss:Worksheet"));
        QCOMPARE(TImportGlobal::WorksheetNames(saved), TImportGlobal::WorksheetNames(exported));
        const TImportRun run = Import(controller, saved, {"DATA_BLOCK"});
        QVERIFY2(run.Data.errors.isEmpty(), qPrintable(run.Data.errors.join('\n')));
        // The counters go by variable and not by row: Extra is the one new variable, and Text,
        // Table and Names count as three updates, although the worksheet has eight rows of content
        // for them.
        QCOMPARE(run.Data.importedQty, 1);
        QCOMPARE(run.Data.updatedQty, 3);
        QCOMPARE(block.Count(), 4);
        QCOMPARE(block.GetItem(0)->Name(), QStringLiteral("Message"));
        // Table starts at index 1, so member 1 is Table[2], the element whose value was typed into
        // E5.
        QCOMPARE(block.GetItem(1)->Members().GetItem(1)->InitialValue(), QStringLiteral("7"));
        QCOMPARE(block.GetItem(3)->Name(), QStringLiteral("Extra"));
        QCOMPARE(block.GetItem(3)->InitialValue(), QStringLiteral("hello"));
        // Every other cell reads back as it was: the export again differs
        // from the first by the edited cells and the added row alone.
        QStringList before = QString::fromLatin1(exported).split(QStringLiteral("\r\n"));
        // Works out the difference between the two exports line by line. removeOne takes one equal
        // line out of the first export at a time, so repeated lines are matched in pairs. What
        // finds no partner goes into added, and what is left in before has disappeared. fromLatin1
        // maps each byte to one character, which keeps the comparison exact.
        QStringList added;
        for (const QString &line :
             QString::fromLatin1(TExportGlobal(controller).Workbook()).split(QStringLiteral("\r\n")))
            if (!before.removeOne(line))
                added << line.trimmed();
        // Three kinds of line may have disappeared: the old name Text, the empty cell where the 7
        // now stands, and the row count of 9, which the added row changed. Anything else would
        // mean that a cell did not come through the import unchanged.
        for (const QString &line : std::as_const(before))
            QVERIFY2(line.trimmed() == QLatin1String("<Cell><Data ss:Type=\"String\">Text</Data></Cell>") ||
                         line.trimmed() == QLatin1String("<Cell><Data ss:Type=\"String\"></Data></Cell>") ||
                         line.contains(QLatin1String("ss:ExpandedRowCount=\"9\"")),
                     qPrintable(line));
        QVERIFY2(added.contains(QStringLiteral("<Cell><Data ss:Type=\"String\">Message</Data></Cell>")),
                 qPrintable(added.join('\n')));
        QVERIFY(added.contains(QStringLiteral("<Cell><Data ss:Type=\"String\">7</Data></Cell>")));
        QVERIFY(added.contains(QStringLiteral("<Cell><Data ss:Type=\"String\">Extra</Data></Cell>")));
    }

    // Each module of a chassis gets a worksheet named for its slot, such as "Slot A" with a
    // number. The pattern asks for one with a row count of 1, and its [^\n]* keeps the match
    // within the Table element's own line, so it cannot borrow the count of a later worksheet.
    void devicesOfAChassis()
    {
        const QByteArray bytes = TExportGlobal(Slot()).Workbook();
        const QString text = FromCp1252(bytes);
        QVERIFY(text.contains(QStringLiteral("<Worksheet ss:Name=\"Slot A")));
        // A module without I/O variables: its heading row alone.
        static const QRegularExpression headingOnly(
            QStringLiteral("<Worksheet ss:Name=\"Slot [AB]\\d+\">\r\n  <Table[^\\n]*ExpandedRowCount=\"1\""));
        QVERIFY(text.contains(headingOnly));
    }

    // Gives the golden files to two independent XML parsers. The listing covers the exchange
    // folder itself and not its subfolders, so the workbooks under excel are not among them.
    void realToolsReadTheGoldenFiles()
    {
        const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (xmllint.isEmpty() || python.isEmpty())
            QSKIP("xmllint or python3 is not installed");
        const QDir folder(Fixture(QStringLiteral("exchange")));
        QStringList files;
        for (const QString &name : folder.entryList({QStringLiteral("*.xls")}, QDir::Files, QDir::Name))
            files << folder.filePath(name);
        // The four files of the export tests, empty, words, boolparts and datablock, have to be
        // there. Without this check a wrong folder would give an empty list.
        QVERIFY(files.size() >= 4);
        QProcess lint;
        lint.start(xmllint, QStringList{QStringLiteral("--noout")} + files);
        QVERIFY(lint.waitForFinished(60000));
        QVERIFY2(lint.exitCode() == 0, lint.readAllStandardError().constData());
        // The script decodes the bytes as Windows-1252 and parses what follows the first "?>", so
        // the encoding named in the declaration has no say. A parse error ends Python with an exit
        // code other than 0, and its message is shown.
        QProcess etree;
        etree.start(python,
                    QStringList{QStringLiteral("-c"), QStringLiteral("import sys, xml.etree.ElementTree as E\n"
                                                                     "for f in sys.argv[1:]:\n"
                                                                     "  t = open(f, 'rb').read().decode('cp1252')\n"
                                                                     "  E.fromstring(t.split('?>', 1)[1])\n")} +
                        files);
        QVERIFY(etree.waitForFinished(60000));
        QVERIFY2(etree.exitCode() == 0, etree.readAllStandardError().constData());
    }

    // The name is extended and not changed: any other extension stays and .xls is added behind it.
    // The comparison ignores case, so vars.XLS is left as the user typed it.
    void spreadsheetFileName_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("other extension") << "vars.XML"
                                         << "vars.XML.xls";
        QTest::newRow("upper case kept") << "vars.XLS"
                                         << "vars.XLS";
        QTest::newRow("none") << "vars"
                              << "vars.xls";
    }
    void spreadsheetFileName()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QCOMPARE(TExportGlobal::SpreadsheetFileName(chosen), written);
    }

    // The file dialog's answer is queued before the export asks for it. The first export writes
    // under the completed name vars.XML.xls. In the second, which meets an existing file, the
    // question is the last text recorded, so a No ends the export without a further message.
    void exportWritesTheChosenFile()
    {
        QTemporaryDir dir;
        F->Dialogs.AnswerFile(dir.filePath(QStringLiteral("vars.XML")));
        TExportGlobal(Modular()).exportGlobalDb();
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("vars.XML.xls"))));
        QCOMPARE(F->Dialogs.Texts().last(), QStringLiteral("Export sucessfull generated."));
        // Overwriting asks; No leaves the file alone.
        const QString path = dir.filePath(QStringLiteral("vars.XML.xls"));
        QVERIFY(WriteFile(path, "old"));
        F->Dialogs.AnswerFile(path);
        F->Dialogs.Answer(TModalResult::mrNo);
        TExportGlobal(Modular()).exportGlobalDb();
        QCOMPARE(ReadFile(path), QByteArray("old"));
        QCOMPARE(F->Dialogs.Texts().last(), QStringLiteral("Selected file already exists. Confirm overwrite?"));
    }

    // A folder that bears the file's name blocks the replacement whatever rights the user has,
    // where a read-only file might not stop an administrator. The file inside shows that the
    // folder was not cleared away in the attempt.
    void unwritableTargetKeepsWhatIsThere()
    {
        QTemporaryDir dir;
        // A folder in the way of the file: it cannot be replaced.
        const QString path = dir.filePath(QStringLiteral("vars.xls"));
        QVERIFY(QDir().mkdir(path));
        QVERIFY(WriteFile(path + QStringLiteral("/inside"), "kept"));
        F->Dialogs.AnswerFile(path);
        // Yes is needed because something of that name exists, so the overwrite question comes up
        // first. The missing folder further down has nothing to overwrite, and no answer is queued
        // for it.
        F->Dialogs.Answer(TModalResult::mrYes);
        TExportGlobal(Modular()).exportGlobalDb();
        QCOMPARE(F->Dialogs.Texts().last(), QStringLiteral("It's not possible to save to ") + path);
        QVERIFY(!F->Dialogs.Texts().contains(QStringLiteral("Export sucessfull generated.")));
        QCOMPARE(ReadFile(path + QStringLiteral("/inside")), QByteArray("kept"));
        // A missing folder: nothing is created.
        const QString missing = dir.filePath(QStringLiteral("none/vars.xls"));
        F->Dialogs.AnswerFile(missing);
        TExportGlobal(Modular()).exportGlobalDb();
        QCOMPARE(F->Dialogs.Texts().last(), QStringLiteral("It's not possible to save to ") + missing);
        QVERIFY(!QFile::exists(missing));
    }

    // A text's line breaks and tabs travel as character references, so a
    // cell keeps its own line of the file and reads back the same; a
    // control character that XML cannot hold at all stops the export,
    // naming its row, and leaves the file already there alone.
    void exportedTextsReadBack()
    {
        TController &controller = Bare();
        TIECGlobalVariables &words = AddFixed(controller, "%MW", {"WORD"}, 2, 4, 4, 0x100, 0);
        // Holds the three forms of line break, a tab, reserved characters and an accented letter.
        // An XML reader turns a raw CR LF or a lone CR into a single LF, so the breaks could not
        // be told apart after a reading. As character references they survive it.
        const QString description = QStringLiteral("one\r\ntwo\nthree\rfour\ttab & <x> \"q\" \u00E9");
        Name(words, 0, QStringLiteral("Pump"), description);
        const QByteArray exported = TExportGlobal(controller).Workbook();
        // CR becomes &#13;, LF &#10; and tab &#9;, while the accented letter, which ISO-8859-1
        // has, stays the single byte E9. The CR LF after the closing tag belongs to the file's
        // layout, not to the text.
        QVERIFY(exported.contains("<Cell><Data ss:Type=\"String\">one&#13;&#10;two&#10;three&#13;four&#9;tab &amp; "
                                  "&lt;x&gt; &quot;q&quot; \xE9</Data></Cell>\r\n"));
        // Cleared first, so the text compared afterwards can have come from the workbook alone.
        words.GetItem(0)->Description.clear();
        const TImportRun run = Import(controller, exported, {"WORD"});
        QCOMPARE(run.Data.errors, QStringList());
        QCOMPARE(words.GetItem(0)->Description, description);

        // The literal is split because a hexadecimal escape takes in as many hex digits as follow
        // it. The b of break is one, so an unsplit text would be read as \x0Bb.
        words.GetItem(0)->Description = QStringLiteral("soft\x0B"
                                                       "break");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vars.xls"));
        QVERIFY(WriteFile(path, "old"));
        F->Dialogs.AnswerFile(path);
        // A Yes stands ready for the overwrite question, so the file keeping its old content is
        // owed to the refused character and not to a declined question.
        F->Dialogs.Answer(TModalResult::mrYes);
        QString refusal;
        try {
            TExportGlobal(controller).exportGlobalDb();
        } catch (const K7Exception &e) {
            refusal = e.Message();
        }
        QCOMPARE(refusal, QStringLiteral("The row of %MW1 holds the control character U+000B, which a workbook cannot "
                                         "hold: nothing was exported."));
        QCOMPARE(ReadFile(path), QByteArray("old"));
    }

    // --- import ---

    void unchangedRoundTripUpdatesOnly()
    {
        const QByteArray first = TExportGlobal(Modular()).Workbook();
        const QStringList sheets = TImportGlobal::WorksheetNames(first);
        QVERIFY(sheets.contains(QStringLiteral("BOOL")));
        const TImportRun run = Import(Modular(), first, sheets);
        QCOMPARE(run.Data.importedQty, 0);
        QCOMPARE(run.Data.deletedQty, 0);
        QVERIFY(run.Data.updatedQty > 0);
        QVERIFY2(run.Data.errors.isEmpty(), qPrintable(run.Data.errors.join('\n')));
        QCOMPARE(TExportGlobal(Modular()).Workbook(), first);
    }

    // The same neutral round trip for the example project opened from disk, with the workbook
    // saved and read back as a file. The export is taken from the first controller, and all
    // worksheets of the workbook are imported, those of modules included where there are any.
    void sampleFileRoundTrip()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("sample.qrj"));
        QVERIFY(QFile::copy(QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj"), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        TProject project;
        project.FileName = file;
        QVERIFY(TProjectFile(project).OpenProject());
        TController &controller = *project.Controllers().GetItem(0);
        const QByteArray first = TExportGlobal(controller).Workbook();
        const QString xls = dir.filePath(QStringLiteral("vars.xls"));
        QVERIFY(TExportGlobal::SaveWorkbook(xls, first));
        const TImportRun run = Import(controller, ReadFile(xls), TImportGlobal::WorksheetNames(ReadFile(xls)));
        QCOMPARE(run.Data.importedQty, 0);
        QVERIFY2(run.Data.errors.isEmpty(), qPrintable(run.Data.errors.join('\n')));
        QCOMPARE(TExportGlobal(controller).Workbook(), first);
    }

    // A row with an IEC address but an empty name stands for a variable the user cleared. The same
    // workbook is imported twice: with the option off the variable stays, and with it on it is
    // deleted. Speed sits at offset 4, which is %MW5 at address 0108 with Modbus position 4, as
    // the cleared row says.
    void deleteOptionRemovesClearedRows()
    {
        TController &controller = Bare();
        TIECGlobalVariables &words = AddFixed(controller, "%MW", {"WORD"}, 2, 32, 32, 0x100, 0);
        Name(words, 4, QStringLiteral("Speed"), QString());
        const QString cleared = Row({"%MW5", "", "WORD", "RETAIN", "", "", "0108", "4"});
        const QByteArray bytes = Workbook({{"WORD", Heading() + cleared}});
        QCOMPARE(Import(controller, bytes, {"WORD"}).Data.deletedQty, 0);
        QCOMPARE(words.Count(), 1);
        const TImportRun run = Import(controller, bytes, {"WORD"}, true);
        QCOMPARE(run.Data.deletedQty, 1);
        QCOMPARE(words.Count(), 0);
        QVERIFY(run.Log.contains(QStringLiteral("Excluding variable %MW5")));
    }

    // The group has 32 rows, so %MW1 to %MW32 are its numbers, and Speed already holds %MW5. A row
    // meant for another group is logged but is no error, which is why that case has isError false
    // with nothing created. The last case shows that address and attribute are read without regard
    // to case and that the log gives the address in capitals.
    void fixedGroupRows_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("isError");
        QTest::addColumn<int>("created");
        QTest::newRow("number 0") << QStringList{"%MW0", "A", "WORD", "RETAIN"} << "Variable %MW0 is not valid" << true
                                  << 0;
        QTest::newRow("last row") << QStringList{"%MW32", "A", "WORD", "RETAIN"} << "Creating variable %MW32" << false
                                  << 1;
        QTest::newRow("beyond") << QStringList{"%MW33", "A", "WORD", "RETAIN"}
                                << "Variable %MW33 is not valid because it has an index out of the range "
                                   "configured for %MW"
                                << true << 0;
        QTest::newRow("another group") << QStringList{"%MD12", "A", "WORD", "RETAIN"}
                                       << "This worksheet only accepts %M variables" << false << 0;
        QTest::newRow("short") << QStringList{"%MW", "A", "WORD", "RETAIN"} << "Variable %MW is not valid" << true << 0;
        QTest::newRow("no attribute") << QStringList{"%MW3", "A", "WORD", "SOMETIMES"}
                                      << "Variable %MW3 does not have a valid attribute" << true << 0;
        QTest::newRow("foreign type") << QStringList{"%MW3", "A", "REAL", "RETAIN"}
                                      << "Variable %MW3: data type REAL is not valid for the region it is declared."
                                      << true << 0;
        QTest::newRow("bad name") << QStringList{"%MW3", "1A", "WORD", "RETAIN"}
                                  << "Variable 1A at %MW3 not imported because it has an invalid name." << true << 0;
        QTest::newRow("name taken") << QStringList{"%MW3", "Speed", "WORD", "RETAIN"}
                                    << "Variable name Speed at %MW3 already exists at another location. Variable "
                                       "not imported."
                                    << true << 0;
        QTest::newRow("lower case") << QStringList{"%mw7", "B", "WORD", "constant"} << "Creating variable %MW7" << false
                                    << 1;
    }
    // The expected line must be in the log, and in the error list exactly when isError says so.
    // The count starts at 1 because of Speed, so a refused row leaves it at 1 and an accepted one
    // makes it 2.
    void fixedGroupRows()
    {
        QFETCH(QStringList, cells);
        QFETCH(QString, line);
        QFETCH(bool, isError);
        QFETCH(int, created);
        TController &controller = Bare();
        TIECGlobalVariables &words = AddFixed(controller, "%MW", {"WORD"}, 2, 32, 32, 0x100, 0);
        Name(words, 4, QStringLiteral("Speed"), QString());
        const TImportRun run = Import(controller, Workbook({{"WORD", Heading() + Row(cells)}}), {"WORD"});
        QVERIFY2(run.Log.contains(line), qPrintable(run.Log.join('\n')));
        QCOMPARE(run.Data.errors.contains(line), isError);
        QCOMPARE(run.Data.importedQty, created);
        QCOMPARE(words.Count(), 1 + created);
    }

    // BOOL rows are checked more strictly than WORD rows: the attribute has to fit the part of the
    // group the row lies in, and CONSTANT is refused. With 8 rows, 2 of them retentive, %MX2
    // cannot be RETAIN and %MX8 cannot be anything else here. The messages are compared letter for
    // letter, so these texts must follow the engine's own spelling.
    void boolAttributes_data()
    {
        QTest::addColumn<QString>("iecName");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("error");
        QTest::newRow("retain below") << "%MX2"
                                      << "RETAIN"
                                      << "Variable %MX2 does not have a valid attribute";
        QTest::newRow("constant") << "%MX2"
                                  << "CONSTANT"
                                  << "Variable %MX2 does not have a valid atribute";
        QTest::newRow("non retain above") << "%MX8"
                                          << "NON RETAIN"
                                          << "Variable %MX8 does not have a valid attribute";
        QTest::newRow("retain above") << "%MX8"
                                      << "RETAIN"
                                      << "";
    }
    // An empty error stands for an accepted row. The comparison is with the complete list, so a
    // second message beside the expected one fails the test too.
    void boolAttributes()
    {
        QFETCH(QString, iecName);
        QFETCH(QString, attribute);
        QFETCH(QString, error);
        TController &controller = Bare();
        AddFixed(controller, "%MX", {"BOOL"}, 1, 8, 2, 0x10, 0);
        const TImportRun run =
            Import(controller, Workbook({{"BOOL", Heading() + Row({iecName, "Bit", "BOOL", attribute})}}), {"BOOL"});
        QCOMPARE(run.Data.errors, error.isEmpty() ? QStringList() : QStringList{error});
        QCOMPARE(run.Data.importedQty, error.isEmpty() ? 1 : 0);
    }

    // A TRUE or FALSE typed in a spreadsheet program is saved as a cell of
    // type Boolean holding 1 or 0: the initial value is the keyword. A 1
    // that was typed as text is still no BOOL value.
    void booleanCellsAreKeywords_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("initialValue"); // empty: the row is refused
        QTest::newRow("Boolean 1") << "<Data ss:Type=\"Boolean\">1</Data>"
                                   << "TRUE";
        QTest::newRow("Boolean 0") << "<Data ss:Type=\"Boolean\">0</Data>"
                                   << "FALSE";
        QTest::newRow("Boolean of another prefix")
            << "<x:Data xmlns:x=\"urn:schemas-microsoft-com:office:spreadsheet\" x:Type=\"Boolean\">1</x:Data>"
            << "TRUE";
        QTest::newRow("text TRUE") << "<Data ss:Type=\"String\">TRUE</Data>"
                                   << "TRUE";
        QTest::newRow("text 1") << "<Data ss:Type=\"String\">1</Data>" << QString();
        QTest::newRow("number 1") << "<Data ss:Type=\"Number\">1</Data>" << QString();
    }
    // The cell under test follows four plain ones and so lands in column 5, Initial Value. %MX8 is
    // used with RETAIN because the group takes that attribute there, which leaves the initial
    // value as the one thing that can be refused.
    void booleanCellsAreKeywords()
    {
        QFETCH(QString, data);
        QFETCH(QString, initialValue);
        TController &controller = Bare();
        TIECGlobalVariables &bits = AddFixed(controller, "%MX", {"BOOL"}, 1, 8, 2, 0x10, 0);
        const QString row = RowThen({"%MX8", "Bit", "BOOL", "RETAIN"}, "<Cell>" + data + "</Cell>");
        const TImportRun run = Import(controller, Workbook({{"BOOL", Heading() + row}}), {"BOOL"});
        // A refused initial value costs the whole row: one error is named and the variable is not
        // created.
        if (initialValue.isEmpty()) {
            QCOMPARE(run.Data.errors.size(), 1);
            QCOMPARE(bits.Count(), 0);
            return;
        }
        QCOMPARE(run.Data.errors, QStringList());
        QCOMPARE(bits.Count(), 1);
        QCOMPARE(bits.GetItem(0)->InitialValue(), initialValue);
    }

    // A description longer than the variable's cell takes is cut to its
    // length, and the cut is named among the errors.
    void longDescriptionIsCutAndNamed()
    {
        TController &controller = Bare();
        TIECGlobalVariables &words = AddFixed(controller, "%MW", {"WORD"}, 2, 4, 4, 0x100, 0);
        const QString description = QStringLiteral("Pump ") + QString(200, QLatin1Char('d'));
        const QString rows = Heading() + Row({"%MW1", "Pump", "WORD", "RETAIN", "", description}) +
                             Row({"%MW2", "Valve", "WORD", "RETAIN", "7", "Short"});
        const TImportRun run = Import(controller, Workbook({{"WORD", rows}}), {"WORD"});
        QCOMPARE(run.Data.errors, QStringList{"Variable %MW1 had its description truncated."});
        QCOMPARE(run.Data.importedQty, 2);
        QCOMPARE(words.GetItem(0)->Description, description.left(128));
        QCOMPARE(words.GetItem(1)->Description, QStringLiteral("Short"));
    }

    void headingAndShiftedCells()
    {
        TController &controller = Bare();
        TIECGlobalVariables &words = AddFixed(controller, "%MW", {"WORD"}, 2, 32, 32, 0x100, 0);
        // Index 6 jumps over column 5, so Note is the description and the initial value stays
        // empty. Without the index the text would land in the Initial Value column.
        const QString shifted = QStringLiteral("<Row><Cell><Data ss:Type=\"String\">%MW2</Data></Cell>"
                                               "<Cell><Data ss:Type=\"String\">Pump</Data></Cell>"
                                               "<Cell><Data ss:Type=\"String\">WORD</Data></Cell>"
                                               "<Cell><Data ss:Type=\"String\">RETAIN</Data></Cell>"
                                               "<Cell ss:Index=\"6\"><Data ss:Type=\"String\">Note</Data></Cell>"
                                               "</Row>\n");
        // Rows are counted from 1 with the heading. Row 3 has an address but neither name nor
        // description, and it passes without a variable and without a message. Rows 4 and 5 lack
        // an IEC address, the last because its first cell holds the heading's words.
        const QString rows = Heading() + shifted + Row({"%MW3", "", "WORD", "RETAIN"}) + Row({"", "X"}) + Heading();
        const TImportRun run = Import(controller, Workbook({{"WORD", rows}}), {"WORD"});
        const QStringList expected{"Row 4 doesn't have IEC address and will be not imported.",
                                   "Row 5 doesn't have IEC address and will be not imported."};
        QCOMPARE(run.Data.errors, expected);
        QCOMPARE(words.Count(), 1);
        QCOMPARE(words.GetItem(0)->Description, QStringLiteral("Note"));
        QCOMPARE(words.GetItem(0)->InitialValue(), QString());
        // The log of a worksheet opens with an empty line, its title and 46 dashes.
        QCOMPARE(run.Log.mid(0, 3),
                 (QStringList{QString(), "Importing WORD worksheet", QString(46, QLatin1Char('-'))}));
    }

    // Rows and cells where office suites place them: a row's "Index"
    // passes over empty rows, a merged cell covers the columns it spans.
    void rowsAndCellsPlacedByIndex()
    {
        TController &controller = Bare();
        TIECGlobalVariables &words = AddFixed(controller, "%MW", {"WORD"}, 2, 32, 32, 0x100, 0);
        // The row says it is number 4, so the next row counts as 5 and the one after jumps to 9,
        // the numbers the messages must show. MergeAcross 1 makes the fifth cell cover columns 5
        // and 6. The cell after it belongs to column 7, Address, so the description stays empty.
        const QString merged = QStringLiteral("<Row ss:Index=\"4\"><Cell><Data>%MW2</Data></Cell>"
                                              "<Cell><Data>Pump</Data></Cell><Cell><Data>WORD</Data></Cell>"
                                              "<Cell><Data>NON RETAIN</Data></Cell>"
                                              "<Cell ss:MergeAcross=\"1\"><Data>5</Data></Cell>"
                                              "<Cell><Data>Past the description</Data></Cell></Row>\n");
        const QString rows = Heading() + merged + Row({"", "X"}) +
                             QStringLiteral("<Row ss:Index=\"9\"><Cell><Data>Y</Data></Cell></Row>\n");
        const TImportRun run = Import(controller, Workbook({{"WORD", rows}}), {"WORD"});
        QCOMPARE(run.Data.errors, (QStringList{"Row 5 doesn't have IEC address and will be not imported.",
                                               "Row 9 doesn't have IEC address and will be not imported."}));
        QCOMPARE(words.Count(), 1);
        QCOMPARE(words.GetItem(0)->InitialValue(), QStringLiteral("5"));
        QCOMPARE(words.GetItem(0)->Description, QString());
    }

    // Excel writes empty rows of one format as one row whose "Span" counts
    // the rows after it: a refusal through the wizard names its row as
    // Excel numbers it.
    void excelSpannedRowsAreCounted()
    {
        TController &controller = Bare();
        AddFixed(controller, "%MW", {"WORD"}, 2, 4, 4, 0x100, 0);
        const QString log =
            ImportThroughWizard(controller, Fixture(QStringLiteral("exchange/excel/phonetic.xls")), {"WORD"});
        QVERIFY2(log.contains(QStringLiteral("Row 3 doesn't have IEC address and will be not imported.\n"
                                             "Row 6 doesn't have IEC address and will be not imported.")),
                 qPrintable(log));
    }

    // Every row passes the checks of the grid's cell: a row they refuse is
    // named in the log with the reason and its variable stays as it was,
    // while the row after it is imported.
    void rowsTheCellRefuses_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QStringList>("refused");
        QTest::addColumn<QStringList>("accepted");
        QTest::addColumn<QString>("error");
        QTest::newRow("BOOL initial value 5")
            << "BOOL" << QStringList{"%MX2", "Bit", "BOOL", "NON RETAIN", "5"}
            << QStringList{"%MX3", "Good", "BOOL", "NON RETAIN", "TRUE"}
            << "Variable %MX2 not imported because its initial value 5 is not valid: Boolean variables can have "
               "TRUE or FALSE initial values only";
        QTest::newRow("INT initial value 70000")
            << "INT" << QStringList{"%MW2", "Level", "INT", "NON RETAIN", "70000"}
            << QStringList{"%MW3", "Good", "INT", "NON RETAIN", "-32768"}
            << "Variable %MW2 not imported because its initial value 70000 is not valid: Limits for INT variable: "
               "-32768 to 32767";
        QTest::newRow("name ending with _")
            << "INT" << QStringList{"%MW2", "Pump_", "INT", "RETAIN"} << QStringList{"%MW3", "Good", "INT", "RETAIN"}
            << "Variable Pump_ at %MW2 not imported because a name can't end with '_' nor hold '__'.";
        QTest::newRow("name holding __")
            << "INT" << QStringList{"%MW2", "Pump__On", "INT", "RETAIN"} << QStringList{"%MW3", "Good", "INT", "RETAIN"}
            << "Variable Pump__On at %MW2 not imported because a name can't end with '_' nor hold '__'.";
        QTest::newRow("member of a data block")
            << "DATA_BLOCK" << QStringList{"", "Table[1]", "INT", "NON RETAIN", "99999"}
            << QStringList{"", "Table[2]", "INT", "NON RETAIN", "4"}
            << "Variable Table[1] not imported because its initial value 99999 is not valid: Limits for INT "
               "variable: -32768 to 32767";
    }
    // Sets up the three kinds of group at once, and the sheet column picks the one under test. The
    // variables at offset 1, %MX2 and %MW2, hold known values before the import, so a row applied
    // in part would be noticed in the name, the description or the initial value.
    void rowsTheCellRefuses()
    {
        QFETCH(QString, sheet);
        QFETCH(QStringList, refused);
        QFETCH(QStringList, accepted);
        QFETCH(QString, error);
        TController &controller = Bare();
        TIECGlobalVariables &bits = AddFixed(controller, "%MX", {"BOOL"}, 1, 8, 2, 0x10, 0);
        TIECGlobalVariables &ints = AddFixed(controller, "%MW", {"INT"}, 2, 8, 0, 0x100, 0);
        TIECGlobalVariables &block =
            *controller.GlobalDB()->UserArea.AddVariables(64, 0x200, 1, 0, QStringLiteral("%MA"), true, 1);
        block.AddDataType(Type("INT"));
        TIECGlobalVariable *table = block.Add(
            GlobalDeclaration(block, QStringLiteral("Table"), QStringLiteral("ARRAY [1..2] OF INT")), nullptr);
        // Makes the table NON RETAIN like the rows of the data block case, and gives its first
        // element the value 3, which has to outlast the refused 99999. The second element takes
        // the 4 of the accepted row.
        table->SetAttribute(atbNonRetain);
        table->Members().GetItem(0)->SetInitialValue(QStringLiteral("3"));
        Name(bits, 1, QStringLiteral("Old"), QStringLiteral("kept"))->SetInitialValue(QStringLiteral("FALSE"));
        Name(ints, 1, QStringLiteral("Old"), QStringLiteral("kept"))->SetInitialValue(QStringLiteral("12"));
        const TImportRun run =
            Import(controller, Workbook({{sheet, Heading() + Row(refused) + Row(accepted)}}), {sheet});
        QCOMPARE(run.Data.errors, QStringList{error});
        QVERIFY2(run.Log.contains(error), qPrintable(run.Log.join('\n')));
        if (sheet == QLatin1String("DATA_BLOCK")) {
            QCOMPARE(table->Members().GetItem(0)->InitialValue(), QStringLiteral("3"));
            QCOMPARE(table->Members().GetItem(1)->InitialValue(), QStringLiteral("4"));
            // The data block case ends here. The checks below look a variable up by its IEC
            // address, and element rows have none.
            return;
        }
        TIECGlobalVariables &group = sheet == QLatin1String("BOOL") ? bits : ints;
        const TIECReference *kept = group.FindVariable(refused.first());
        QVERIFY(kept);
        QCOMPARE(kept->Name(), QStringLiteral("Old"));
        QCOMPARE(kept->Description, QStringLiteral("kept"));
        QCOMPARE(kept->InitialValue(), QString::fromLatin1(sheet == QLatin1String("BOOL") ? "FALSE" : "12"));
        // Two variables: the old one that was kept and Good, created by the row after the refused
        // one.
        QCOMPARE(group.Count(), 2);
        QCOMPARE(run.Data.importedQty, 1);
        QCOMPARE(group.FindVariable(accepted.first())->Name(), QStringLiteral("Good"));
    }

    // A workbook Windows programs wrote: the euro sign as its Windows-1252
    // byte, though the file says ISO-8859-1.
    void windowsCharactersSurvive()
    {
        TController &controller = Bare();
        TIECGlobalVariables &words = AddFixed(controller, "%MW", {"WORD"}, 2, 4, 4, 0x100, 0);
        // Row() has turned the euro sign into a character reference. Replacing the reference with
        // the character itself makes ToCp1252 write the single byte 0x80, and the check below
        // makes sure that the fixture holds that byte before the import is tried.
        const QString row = Row({"%MW1", "Price", "WORD", "RETAIN", "", "5 \u20AC"});
        const QByteArray workbook = Workbook({{"WORD", Heading() + QString(row).replace("&#8364;", "\u20AC")}});
        QVERIFY(workbook.contains("5 \x80"));
        Import(controller, workbook, {"WORD"});
        QCOMPARE(words.GetItem(0)->Description, QStringLiteral("5 \u20AC"));
    }

    // Characters ISO-8859-1 lacks leave the export as character
    // references, so a standard XML reader, and LibreOffice Calc where it
    // is installed, read them as they were; what Calc saves imports back.
    void charactersLatin1LacksTravel_data()
    {
        QTest::addColumn<bool>("live");
        QTest::newRow("XML reader") << false;
        QTest::newRow("Calc now") << true;
    }
    void charactersLatin1LacksTravel()
    {
        QFETCH(bool, live);
        TController &controller = Bare();
        TIECGlobalVariables &words = AddFixed(controller, "%MW", {"WORD"}, 2, 4, 4, 0x100, 0);
        // Creates the variable through an import with an empty description. The text under test is
        // set afterwards, directly in the model, so it meets the XML encoding for the first time
        // in the export.
        Import(controller, Workbook({{"WORD", Heading() + Row({"%MW1", "Price", "WORD", "RETAIN", "", ""})}}),
               {"WORD"});
        // A euro sign, an en dash, a Greek capital omega and U+1D70B. The last lies beyond U+FFFF
        // and takes two UTF-16 units in a QString, so it shows that the export writes one
        // reference for the character and not two for its halves.
        const QString description = QStringLiteral("5 \u20AC \u2013 10 k\u03A9 \U0001D70B");
        words.GetItem(0)->Description = description;
        const QByteArray exported = TExportGlobal(controller).Workbook();
        if (!live) {
            QStringList texts;
            QXmlStreamReader reader(exported);
            // atEnd() also becomes true on an error, so the loop ends in both cases and hasError()
            // is checked after it. A list of texts is gathered because the layout between the
            // elements arrives as character tokens too.
            while (!reader.atEnd())
                if (reader.readNext() == QXmlStreamReader::Characters)
                    texts << reader.text().toString();
            QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
            QVERIFY2(texts.contains(description), qPrintable(texts.join(QLatin1Char('|'))));
            return;
        }
        if (!CalcIsInstalled())
            QSKIP("LibreOffice is not installed");
        const QByteArray saved = SavedByCalc(exported, {});
        QVERIFY(!saved.isEmpty());
        // Emptied before the import, so the description compared below must have come from the
        // file Calc saved.
        words.GetItem(0)->Description.clear();
        const TImportRun run = Import(controller, saved, {"WORD"});
        QVERIFY2(run.Data.errors.isEmpty(), qPrintable(run.Data.errors.join('\n')));
        QCOMPARE(words.GetItem(0)->Description, description);
    }

    // A cell's text is that of its first "Data" child, whatever stands
    // before it; "ss:Index" moves the column, and elements other than cells
    // leave it.
    void cellsAsWritten_data()
    {
        QTest::addColumn<QString>("cells");
        QTest::addColumn<QString>("description");
        QTest::newRow("plain") << "<Cell><Data>Note</Data></Cell>"
                               << "Note";
        QTest::newRow("blanks before") << "<Cell>\n  <Data>Note</Data>\n</Cell>"
                                       << "Note";
        QTest::newRow("comment before") << "<Cell><!-- x --><Data>Note</Data></Cell>"
                                        << "Note";
        QTest::newRow("reading before")
            << "<Cell><x:PhoneticText xmlns:x=\"urn:schemas-microsoft-com:office:excel\">Reading</x:PhoneticText>"
               "<Data>Note</Data></Cell>"
            << "Note";
        QTest::newRow("other element first") << "<Cell><Font/><Data>Note</Data></Cell>"
                                             << "Note";
        QTest::newRow("no data") << "<Cell><Comment><Data>Note</Data></Comment><NamedCell/></Cell>" << QString();
        QTest::newRow("first data") << "<Cell><Data>Note</Data><Data>Other</Data></Cell>"
                                    << "Note";
        QTest::newRow("text below and references")
            << "<Cell><Data><B>No</B>te &amp; <![CDATA[<more>]]><!-- c --></Data><X/></Cell>"
            << "Note & <more>";
        QTest::newRow("index back") << "<Cell ss:Index=\"6\"><Data>Note</Data></Cell>"
                                       "<Cell ss:Index=\"6\"><Data>Other</Data></Cell>"
                                    << "Other";
        QTest::newRow("bad index counts on") << "<Cell ss:Index=\"x\"><Data>Note</Data></Cell>"
                                             << "Note";
        QTest::newRow("not a cell") << "<Other><Data>Note</Data></Other><Cell><Data>Kept</Data></Cell>"
                                    << "Kept";
    }
    void cellsAsWritten()
    {
        QFETCH(QString, cells);
        QFETCH(QString, description);
        TController &controller = Bare();
        TIECGlobalVariables &words = AddFixed(controller, "%MW", {"WORD"}, 2, 4, 4, 0x100, 0);
        // Four plain cells and an empty one fill columns 1 to 5, so the cells under test start at
        // Description. An empty Cell element still takes its column.
        const QString row = RowThen({"%MW1", "Pump", "WORD", "RETAIN"}, "<Cell/>" + cells);
        const TImportRun run = Import(controller, Workbook({{"WORD", Heading() + row}}), {"WORD"});
        QCOMPARE(run.Data.errors, QStringList());
        QCOMPARE(words.Count(), 1);
        QCOMPARE(words.GetItem(0)->Description, description);
    }

    // Workbooks as spreadsheet programs save them: Excel writes UTF-8
    // under a declaration without encoding, others put a byte-order mark
    // before it or save in UTF-16; a note's text stays in the cell's
    // comment, and rich text is the runs of its cell joined, a run of a
    // blank alone included.
    void workbooksAsSavedByOfficeSuites_data()
    {
        QTest::addColumn<QByteArray>("workbook");
        QTest::addColumn<QString>("description");
        // The row has no heading above it and is imported nevertheless. The markup ends inside the
        // cell at Index 6, so each case supplies that cell's content alone.
        const QString top = QStringLiteral("<?mso-application progid=\"Excel.Sheet\"?>\r\n<Workbook xmlns=\"") +
                            QString::fromLatin1(SpreadsheetNamespace) + QStringLiteral("\"\r\n xmlns:ss=\"") +
                            QString::fromLatin1(SpreadsheetNamespace) +
                            QStringLiteral("\"\r\n xmlns:html=\"http://www.w3.org/TR/REC-html40\">\r\n"
                                           " <Worksheet ss:Name=\"WORD\">\r\n  <Table>\r\n   <Row>\r\n"
                                           "    <Cell><Data ss:Type=\"String\">%MW1</Data></Cell>\r\n"
                                           "    <Cell><Data ss:Type=\"String\">Pump</Data></Cell>\r\n"
                                           "    <Cell><Data ss:Type=\"String\">WORD</Data></Cell>\r\n"
                                           "    <Cell><Data ss:Type=\"String\">RETAIN</Data></Cell>\r\n"
                                           "    <Cell ss:Index=\"6\">");
        const QString bottom = QStringLiteral("</Cell>\r\n   </Row>\r\n  </Table>\r\n </Worksheet>\r\n</Workbook>\r\n");
        const QString plain = QStringLiteral("<Data ss:Type=\"String\">Temp\u00E9rature \u20AC</Data>");
        // The declaration is added as raw bytes in front of the UTF-8 text, which lets a case
        // begin with a byte-order mark, with or without a declaration.
        auto book = [&](const char *declaration, const QString &cell) {
            return QByteArray(declaration) + (top + cell + bottom).toUtf8();
        };
        const QString expected = QStringLiteral("Temp\u00E9rature \u20AC");
        QTest::newRow("Excel: UTF-8, no encoding declared") << book("<?xml version=\"1.0\"?>\r\n", plain) << expected;
        QTest::newRow("UTF-8 byte-order mark, declared")
            << book("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", plain) << expected;
        QTest::newRow("UTF-8 byte-order mark, no declaration") << book("\xEF\xBB\xBF", plain) << expected;
        const QString utf16 = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n") + top + plain + bottom;
        // utf16() gives the units in the byte order of the machine, and the mark FF FE names
        // little-endian, so the two agree on little-endian machines. The size is given in bytes,
        // two for each unit.
        QTest::newRow("UTF-16 with its byte-order mark")
            << QByteArray("\xFF\xFE") +
                   QByteArray(reinterpret_cast<const char *>(utf16.utf16()), utf16.size() * qsizetype(sizeof(char16_t)))
            << expected;
        QTest::newRow("ISO-8859-1 declared, its bytes")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n") +
                   ToCp1252(top + QStringLiteral("<Data ss:Type=\"String\">Temp\u00E9rature</Data>") + bottom)
            << QStringLiteral("Temp\u00E9rature");
        // The runs are Hot, a blank, 2, another blank that stands between elements, and water.
        // Joined they give "Hot 2 water". Dropping runs of white space would give "Hot2water". The
        // Data element carries the ss prefix because the default namespace inside it is that of
        // HTML.
        QTest::newRow("rich text, a blank in a run of its own")
            << book("<?xml version=\"1.0\"?>\r\n",
                    QStringLiteral("<ss:Data ss:Type=\"String\" xmlns=\"http://www.w3.org/TR/REC-html40\">"
                                   "<Font html:Color=\"#FF0000\">Hot</Font><Font> </Font><B><Sup>2</Sup></B>"
                                   " <I>water</I></ss:Data>"))
            << QStringLiteral("Hot 2 water");
        // The note has a Data element of the spreadsheet namespace as well, but it lies in the
        // Comment and not directly in the cell, so its text must not reach the description.
        QTest::newRow("a note after the data")
            << book("<?xml version=\"1.0\"?>\r\n",
                    QStringLiteral("<Data ss:Type=\"String\">Note</Data><Comment ss:Author=\"Ann\"><ss:Data "
                                   "xmlns=\"http://www.w3.org/TR/REC-html40\"><B><Font>Ann:</Font></B><Font>&#10;"
                                   "check</Font></ss:Data></Comment>"))
            << QStringLiteral("Note");
    }
    // Listing the worksheets and importing them are separate readings of the same bytes, so each
    // encoding is tried on both.
    void workbooksAsSavedByOfficeSuites()
    {
        QFETCH(QByteArray, workbook);
        QFETCH(QString, description);
        QCOMPARE(TImportGlobal::WorksheetNames(workbook), QStringList{"WORD"});
        TController &controller = Bare();
        TIECGlobalVariables &words = AddFixed(controller, "%MW", {"WORD"}, 2, 4, 4, 0x100, 0);
        const TImportRun run = Import(controller, workbook, {"WORD"});
        QCOMPARE(run.Data.errors, QStringList());
        QCOMPARE(words.Count(), 1);
        QCOMPARE(words.GetItem(0)->Description, description);
    }

    // A workbook as Excel saves it once a user edited it through the
    // wizard's road: a text typed through an input method keeps its
    // reading in a PhoneticText of the cell ahead of the cell's Data.
    void excelWorkbookThroughTheWizard()
    {
        TController &controller = Bare();
        TIECGlobalVariables &words = AddFixed(controller, "%MW", {"WORD"}, 2, 4, 4, 0x100, 0);
        Name(words, 0, QStringLiteral("Pump"), QStringLiteral("Feed pump"));
        const QString log =
            ImportThroughWizard(controller, Fixture(QStringLiteral("exchange/excel/phonetic.xls")), {"WORD"});
        QVERIFY2(log.contains(QStringLiteral("Updating variable %MW1")), qPrintable(log));
        QCOMPARE(words.Count(), 1);
        QCOMPARE(words.GetItem(0)->InitialValue(), QStringLiteral("5"));
        QCOMPARE(words.GetItem(0)->Description, QStringLiteral("\u7D66\u6C34\u30DD\u30F3\u30D7"));
    }

    // The worksheets are the root's "Worksheet" children, named by their
    // "Name"; rows are the "Row" children of a worksheet's first "Table":
    // elements and attributes of the spreadsheet namespace, whatever their
    // prefix, as office suites write them.
    void workbookShape_data()
    {
        QTest::addColumn<QByteArray>("workbook");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("imported");
        const QByteArray book = "<Workbook xmlns=\"" + SpreadsheetNamespace + "\" xmlns:ss=\"" + SpreadsheetNamespace +
                                "\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\">";
        const QByteArray row = "<Row><Cell><Data>%MW1</Data></Cell><Cell><Data>Pump</Data></Cell>"
                               "<Cell><Data>WORD</Data></Cell><Cell><Data>RETAIN</Data></Cell></Row>";
        QTest::newRow("names") << QByteArray(book + "<Worksheet ss:Name=\"A &amp; B\"/><Worksheet/>"
                                                    "<x:Worksheet ss:Name=\"C\"/><Other><Worksheet ss:Name=\"D\"/>"
                                                    "</Other><Worksheet Name=\"E\" x:Name=\"F\" ss:Name=\"WORD\"/>"
                                                    "</Workbook>")
                               << QStringList{"A & B", "", "WORD"} << 0;
        QTest::newRow("prefixed, as LibreOffice writes")
            << QByteArray("<ss:Workbook xmlns:ss=\"" + SpreadsheetNamespace +
                          "\"><ss:Worksheet ss:Name=\"WORD\"><ss:Table><ss:Row><ss:Cell><ss:Data "
                          "ss:Type=\"String\">%MW1</ss:Data></ss:Cell><ss:Cell ss:Index=\"3\"><ss:Data>WORD</ss:Data>"
                          "</ss:Cell><ss:Cell><ss:Data>RETAIN</ss:Data></ss:Cell><ss:Cell ss:Index=\"6\"><ss:Data>"
                          "Note</ss:Data></ss:Cell></ss:Row></ss:Table></ss:Worksheet></ss:Workbook>")
            << QStringList{"WORD"} << 1;
        // The replacements put the prefix s on each tag in two steps. Turning "<" into "<s:" makes
        // "</Row>" into "<s:/Row>", and the second step mends such closing tags to "</s:Row>".
        QTest::newRow("elements of another namespace")
            << QByteArray("<s:Workbook xmlns:s=\"" + SpreadsheetNamespace +
                          "\" xmlns:o=\"urn:other\"><o:Worksheet s:Name=\"O\"/><s:Worksheet s:Name=\"WORD\"><o:Table/>"
                          "<s:Table><o:Row/>" +
                          QByteArray(row).replace("<", "<s:").replace("<s:/", "</s:") +
                          "</s:Table></s:Worksheet></s:Workbook>")
            << QStringList{"WORD"} << 1;
        // The first Table is empty and still the one that counts, so the row in the second is not
        // imported.
        QTest::newRow("first table") << QByteArray(book + "<Worksheet ss:Name=\"WORD\"><Table/><Table>" + row +
                                                   "</Table></Worksheet></Workbook>")
                                     << QStringList{"WORD"} << 0;
        const QByteArray rowAfterOther = QByteArray(row).replace("<Row>", "<Row><X/>");
        QTest::newRow("rows only") << QByteArray(book + "<Worksheet ss:Name=\"WORD\"><Table><Other>" + row +
                                                 "</Other>" + rowAfterOther + "</Table></Worksheet></Workbook>")
                                   << QStringList{"WORD"} << 1;
        // The byte 0x80 alone is not valid UTF-8, and with no encoding declared the file is read
        // as Windows-1252, where it is the euro sign. The next case writes the same sign as the
        // three UTF-8 bytes E2 82 AC under a declaration that says so.
        QTest::newRow("Windows-1252 without declaration")
            << QByteArray(book + "<Worksheet ss:Name=\"WORD \x80\"/></Workbook>") << QStringList{"WORD \u20AC"} << 0;
        QTest::newRow("declared UTF-8") << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>" + book +
                                                      "<Worksheet ss:Name=\"WORD \xE2\x82\xAC\"/></Workbook>")
                                        << QStringList{"WORD \u20AC"} << 0;
    }
    // The expected number serves twice, as the import's counter and as the number of variables in
    // the group, so a variable counted but not added would be noticed.
    void workbookShape()
    {
        QFETCH(QByteArray, workbook);
        QFETCH(QStringList, names);
        QFETCH(int, imported);
        QCOMPARE(TImportGlobal::WorksheetNames(workbook), names);
        TController &controller = Bare();
        TIECGlobalVariables &words = AddFixed(controller, "%MW", {"WORD"}, 2, 4, 4, 0x100, 0);
        const TImportRun run = Import(controller, workbook, {"WORD"});
        QCOMPARE(run.Data.importedQty, imported);
        QCOMPARE(words.Count(), imported);
    }

    // A file that does not read raises the reader's reason and position,
    // and nothing of it is imported, not even what came before the fault.
    void unreadableWorkbooks_data()
    {
        // A complete, valid row in a workbook whose root is not closed: 213 characters in one
        // line, which is where "Premature end" is reported. Appending "</Table>" moves the fault
        // to 221. Faults of the markup are told before the root's namespace is judged, as this
        // root would fail that check as well.
        const QByteArray sheet = "<Workbook xmlns:ss=\"urn:s\"><Worksheet ss:Name=\"WORD\"><Table><Row><Cell><Data>%MW1"
                                 "</Data></Cell><Cell><Data>Pump</Data></Cell><Cell><Data>WORD</Data></Cell>"
                                 "<Cell><Data>RETAIN</Data></Cell></Row></Table></Worksheet>";
        // The text has a place for the root's name. The last case fills it with the name and the
        // namespace the root does have, while a root of no namespace is given by name alone.
        const QString noWorkbook = QStringLiteral("The file is no XML spreadsheet: its root element is %1, where a "
                                                  "workbook has Workbook of the namespace ") +
                                   QString::fromLatin1(SpreadsheetNamespace) + '.';
        QTest::addColumn<QByteArray>("workbook");
        QTest::addColumn<QString>("message");
        QTest::newRow("no markup") << QByteArray("not xml at all") << "Start tag expected. at line 1, column 1.";
        QTest::newRow("breaks off") << sheet << "Premature end of document. at line 1, column 213.";
        QTest::newRow("mismatched tag") << sheet + "</Table>"
                                        << "Opening and ending tag mismatch. at line 1, column 221.";
        // The position is that of the declaration's last character, 38, and not that of the wrong
        // byte, which comes much later in the line.
        QTest::newRow("declared UTF-8, Windows bytes")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + sheet + "<Worksheet ss:Name=\"\x80\"/></Workbook>"
            << "Encountered incorrectly encoded content. at line 1, column 38.";
        // The thousand elements open inside Workbook, as the Worksheet is already closed, so the
        // last one is at level 1001. Three characters each put it at column 213 + 3000 = 3213.
        QTest::newRow("nested too deep") << sheet + QByteArray("<a>").repeated(1000)
                                         << "elements nested deeper than 1000 levels at line 1, column 3213.";
        QTest::newRow("undeclared prefix")
            << QByteArray("<ss:Workbook/>") << "Namespace prefix 'ss' not declared at line 1, column 14.";
        QTest::newRow("other root") << QByteArray("<Other xmlns:ss=\"" + SpreadsheetNamespace +
                                                  "\"><Worksheet ss:Name=\"WORD\"/></Other>")
                                    << noWorkbook.arg(QStringLiteral("Other"));
        QTest::newRow("a workbook of no namespace")
            << sheet + "</Workbook>" << noWorkbook.arg(QStringLiteral("Workbook"));
        QTest::newRow("a workbook of another namespace")
            << QByteArray("<Workbook xmlns=\"urn:schemas-microsoft-com:office:excel\"/>")
            << noWorkbook.arg(QStringLiteral("Workbook of the namespace urn:schemas-microsoft-com:office:excel"));
    }
    // The text starts empty and stays so when nothing is thrown, which then fails the comparison.
    // Import() is not used for the second half: the engine has to outlive the exception so that
    // its log can be read.
    void unreadableWorkbooks()
    {
        QFETCH(QByteArray, workbook);
        QFETCH(QString, message);
        QString thrown;
        try {
            TImportGlobal::WorksheetNames(workbook);
        } catch (const K7Exception &e) {
            thrown = e.Message();
        }
        QCOMPARE(thrown, message);
        TController &controller = Bare();
        TIECGlobalVariables &words = AddFixed(controller, "%MW", {"WORD"}, 2, 4, 4, 0x100, 0);
        TImportGlobalData data;
        data.controller = &controller;
        data.worksheetNames = {"WORD"};
        TImportGlobal engine(data);
        QVERIFY_THROWS_EXCEPTION(K7Exception, engine.import(workbook));
        // Neither a variable nor a line of the log may exist, though the fixture has a good row
        // ahead of the fault. The import therefore has to read the whole file before it applies
        // the first row.
        QCOMPARE(words.Count(), 0);
        QCOMPARE(engine.Log(), QStringList());
    }

    // The worksheet's name alone decides where its rows go. The data block is found with a blank
    // for the underscore and in other capitals, and a prefix after it selects a block by name. For
    // modules the letter must be A or B, and 17 is beyond the slot numbers. B3 is a proper
    // position, but the bare controller has no hardware there.
    void worksheetsAreRouted_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("line");
        QTest::newRow("DATA_BLOCK") << "DATA_BLOCK"
                                    << "Creating variable %MA7";
        QTest::newRow("data block") << "data block"
                                    << "Creating variable %MA7";
        QTest::newRow("Data Block") << "Data Block"
                                    << "Creating variable %MA7";
        QTest::newRow("a data block of no group") << "DATA_BLOCK %MZ"
                                                  << "Group of variables DATA_BLOCK %MZ not found. Import not done.";
        QTest::newRow("TOD,DT") << "TOD,DT"
                                << "Group of variables TOD,DT not found. Import not done.";
        QTest::newRow("Slot C2") << "Slot C2"
                                 << "Worksheet Slot C2 has an invalid name. Not imported.";
        QTest::newRow("Slot A17") << "Slot A17"
                                  << "Worksheet Slot A17 has an invalid slot number. Not imported.";
        QTest::newRow("Slot B3") << "Slot B3"
                                 << "Worksheet Slot B3: device not found at hardware configuration.";
    }
    void worksheetsAreRouted()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, line);
        TController &controller = Bare();
        TIECGlobalVariables &block =
            *controller.GlobalDB()->UserArea.AddVariables(64, 0x200, 1, 0, QStringLiteral("%MA"), true, 1);
        block.AddDataType(Type("STRING"));
        const QByteArray bytes = Workbook({{sheet, Heading() + Row({"%MA7", "Text", "STRING[10]", "RETAIN"})}});
        const TImportRun run = Import(controller, bytes, {sheet});
        QVERIFY2(run.Log.contains(line), qPrintable(run.Log.join('\n')));
    }

    // Rows without an IEC address belong to the array above them and are matched by name, here
    // Table[2]. The three later rows are refused for different reasons: INT alone is no type for
    // this block, a string of 300 is too long and an array of 5000 too large.
    void dataBlockImport()
    {
        TController &controller = Bare();
        TIECGlobalVariables &block =
            *controller.GlobalDB()->UserArea.AddVariables(64, 0x200, 1, 0, QStringLiteral("%MB"), true, 1);
        for (const char *type : {"INT", "STRING"})
            block.AddDataType(Type(type));
        const QString rows = Heading() + Row({"%MB4", "Table", "ARRAY [1..2] OF INT", "RETAIN"}) +
                             Row({"", "Table[2]", "INT", "RETAIN", "7", "second"}) +
                             Row({"%MB9", "Plain", "INT", "RETAIN"}) + Row({"%MB10", "Huge", "STRING[300]", "RETAIN"}) +
                             Row({"%MB11", "Many", "ARRAY [1..5000] OF INT", "RETAIN"});
        // Counts the dialogs shown so far. The count must be the same after the import, because a
        // dialog for each bad row would hold up the import of a long worksheet.
        const int shown = int(F->Dialogs.Shown.size());
        const TImportRun run = Import(controller, Workbook({{"DATA_BLOCK", rows}}), {"DATA_BLOCK"});
        QCOMPARE(run.Data.errors,
                 (QStringList{"Variable %MB9: data type INT is not valid for the region it is declared.",
                              "Variable %MB10 does not have a valid data type",
                              "Variable %MB11 does not have a valid data type"}));
        // Limits are refused by the log alone.
        QCOMPARE(int(F->Dialogs.Shown.size()), shown);
        QCOMPARE(block.Count(), 1);
        // The row said %MB4, but a new variable of a data block is numbered by its place in the
        // block, so the first one becomes %MB1.
        QCOMPARE(block.GetItem(0)->IECName, QStringLiteral("%MB1"));
        QCOMPARE(block.GetItem(0)->Members().Count(), 2);
        QCOMPARE(block.GetItem(0)->Members().GetItem(1)->InitialValue(), QStringLiteral("7"));
        QCOMPARE(block.GetItem(0)->Members().GetItem(1)->Description, QStringLiteral("second"));
    }

    // Takes the worksheets of the modules alone, those whose names begin with Slot, and imports
    // them unchanged. The whole workbook is exported again for the comparison, so a change made to
    // another group by mistake would show as well.
    void deviceWorksheets()
    {
        const QByteArray exported = TExportGlobal(Slot()).Workbook();
        QStringList sheets;
        for (const QString &name : TImportGlobal::WorksheetNames(exported))
            if (name.startsWith(QLatin1String("Slot")))
                sheets << name;
        QVERIFY(!sheets.isEmpty());
        const TImportRun same = Import(Slot(), exported, sheets);
        QVERIFY2(same.Data.errors.isEmpty(), qPrintable(same.Data.errors.join('\n')));
        QCOMPARE(TExportGlobal(Slot()).Workbook(), exported);
        // A row without IEC address drops the whole worksheet.
        const QString sheet = sheets.first();
        const QByteArray blank = Workbook({{sheet, Heading() + QStringLiteral("<Row/>\n")}});
        const TImportRun dropped = Import(Slot(), blank, {sheet});
        // The part after the first blank of the worksheet's name is the module's position, which
        // the message repeats. The two blanks in "variable  not found" are the place of the empty
        // IEC address.
        const QString position = sheet.section(QLatin1Char(' '), 1);
        QCOMPARE(dropped.Data.errors,
                 QStringList{"Worksheet " + sheet + ": variable  not found in device at position " + position});
        QCOMPARE(dropped.Data.updatedQty, 0);
    }

    // --- libraries ---

    void functionBlockLibraryTravels()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mixer.kfl"));
        // The fixture's project is closed first, so that the sample opened here, with the types
        // added to it, is the one project whose names can stand in the way. The dialogs scope that
        // follows sends messages to this test's own list.
        F.reset();
        TRecordedMessages messages;
        TScriptedDialogs dialogs;
        TDialogsScope scope(dialogs);
        const QString file = dir.filePath(QStringLiteral("sample.qrj"));
        QVERIFY(QFile::copy(QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj"), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        auto sample = std::make_unique<TProject>();
        sample->FileName = file;
        QVERIFY(TProjectFile(*sample).OpenProject());
        // Read once more after the sample project is gone, to compare its name with the other
        // controller's family. The family therefore has to outlive the project.
        const TControllerFamily *family = sample->Controllers().GetItem(0)->Family();
        TApp &app = *sample->Controllers().GetItem(0)->App();
        TPOU *fb = FirstOfKind(app, kinFunctionBlock);
        QVERIFY(fb);
        Declare(*fb->LocalVariables(), QStringLiteral("p1"), AddStructure(app, "Pump")->Name);
        // A member of another user type: that type travels too, ahead of
        // the one that uses it, or the valve comes without its seal.
        TIECDataType *valve = AddStructure(app, "Valve");
        // The seal becomes the valve's second member, after Level. AddStructure has registered the
        // seal by then, so the member can point to it.
        valve->AddMember(QStringLiteral("Seal"), AddStructure(app, "Seal"), 0);
        Declare(*fb->LocalVariables(), QStringLiteral("v1"), valve->Name);
        // The name and the three counts are copied now, because the block is destroyed with the
        // sample project before they are compared.
        const QString name = fb->Name();
        const int rungs = static_cast<TPOULadder *>(fb)->Rungs.Count();
        const int parameters = fb->Parameters()->Count();
        const int locals = fb->LocalVariables()->Count();
        QVERIFY(rungs > 0);
        // Taken before the export to show that writing a library leaves the block's own stored
        // file name as it was.
        const QString stored = fb->SerializedFileName();
        TExportLib(fb).WritePou(path);
        // The project's own record of the POU is untouched.
        QCOMPARE(fb->SerializedFileName(), stored);
        // Closes the source project before the import. The types of the library would otherwise
        // still be registered under their names and would not be created anew, and three created
        // types are expected below.
        sample.reset();

        // Reads the archive with a tool that shares no code with the program. Three entries of
        // data types are expected, for Pump, Valve and Seal, next to the block and its code. The
        // second call decrypts and tests the contents. Where unzip is missing this part is passed
        // over and the rest of the test still runs.
        const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
        if (!unzip.isEmpty()) {
            QProcess list;
            list.start(unzip, {QStringLiteral("-P"), DefaultArchivePassword(), QStringLiteral("-l"), path});
            QVERIFY(list.waitForFinished(30000));
            const QString listing = QString::fromUtf8(list.readAllStandardOutput());
            QCOMPARE(list.exitCode(), 0);
            QVERIFY(listing.contains("pous.function_blocks." + name + ".xml"));
            QVERIFY(listing.contains("pous.function_blocks." + name + ".code.xml"));
            QCOMPARE(listing.count(QStringLiteral("data_types.")), 3);
            QProcess test;
            test.start(unzip, {QStringLiteral("-P"), DefaultArchivePassword(), QStringLiteral("-t"), path});
            QVERIFY(test.waitForFinished(30000));
            QCOMPARE(test.exitCode(), 0);
        }

        // Into another project that has neither the block nor the types, a
        // controller of the same family with the CPU a build needs, alone
        // in its folder for the batch build below.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("other")));
        const QString otherFile = dir.filePath(QStringLiteral("other/other.qrj"));
        std::unique_ptr<TProject> project = MakeGoodProject(otherFile);
        TController &other = *project->Controllers()[0];
        QCOMPARE(other.Family()->Name, family->Name);
        std::vector<TIECDataType *> created;
        TPOU *imported = ImportPouFile(path, other, kinFunctionBlock, &created);
        QVERIFY2(imported, qPrintable(dialogs.Texts().join('\n')));
        QCOMPARE(imported->Name(), name);
        QCOMPARE(int(created.size()), 3);
        // The message names the types in the order Pump, Seal, Valve: the seal comes ahead of the
        // valve that uses it, although the valve was declared first.
        QCOMPARE(dialogs.Texts().last(),
                 QStringLiteral("Sucessfull import of:\r\n\r\nPOU:  ") + name +
                     QStringLiteral("\r\nData Type: Pump\r\nData Type: Seal\r\nData Type: Valve\r\n"));
        QCOMPARE(imported->Parameters()->Count(), parameters);
        QCOMPARE(imported->LocalVariables()->Count(), locals);
        QCOMPARE(static_cast<TPOULadder *>(imported)->Rungs.Count(), rungs);

        // Saved and opened again, it is all there.
        QVERIFY(TProjectFile(*project).SaveProjectAs(project->FileName));
        // Closed before it is opened again, so what is checked next was read from the file and not
        // left in memory. The block around the reopened project closes that one too, before the
        // batch build works on the same folder.
        project.reset();
        {
            TProject reopened;
            reopened.FileName = otherFile;
            QVERIFY(TProjectFile(reopened).OpenProject());
            const TApp &again = *reopened.Controllers().GetItem(0)->App();
            TPOU *back = again.Find(name, kinFunctionBlock);
            QVERIFY(back);
            QCOMPARE(back->Parameters()->Count(), parameters);
            QCOMPARE(back->LocalVariables()->Count(), locals);
            // The two locals declared by this test are the last ones: p1 of type Pump at locals -
            // 2 and v1 of type Valve at locals - 1.
            QCOMPARE(back->LocalVariables()->GetItem(locals - 2)->DataType()->Name, QStringLiteral("Pump"));
            QCOMPARE(static_cast<TPOULadder *>(back)->Rungs.Count(), rungs);
            QCOMPARE(int(again.DataTypes().size()), 3);
            const TIECDataType *valveBack = back->LocalVariables()->GetItem(locals - 1)->DataType();
            // The valve has to come back with Level and Seal, and its second member must point to
            // a type. A member with a name but no type would mean that the seal was lost on the
            // way.
            QVERIFY(valveBack && valveBack->MemberCount() == 2);
            QVERIFY(valveBack->Member(1)->DataType);
            QCOMPARE(valveBack->Member(1)->DataType->Name, QStringLiteral("Seal"));
        }

        // And the program builds it.
        QTemporaryDir documents;
        // Runs the program itself on the folder, which holds no other project. The exit code, the
        // line for the imported block, the single line of 0 errors and the binary on disk together
        // show that the block works outside the project it came from.
        const TBatchRun run = RunK7soft(dir.filePath(QStringLiteral("other")), documents.path());
        QVERIFY2(run.ExitCode == 0, qPrintable((run.Lines + run.Errors).join('\n')));
        QVERIFY2(
            run.Lines.contains(QStringLiteral("[Controller1]  Controller1.") + name + QStringLiteral(" compiled OK")),
            qPrintable(run.Lines.join('\n')));
        // Its two user-typed locals are never used: warnings, no error.
        QCOMPARE(run.Lines.filter(QStringLiteral("[Controller1]  0 errors, ")).size(), 1);
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("other/other.bin"))));

        // The library as an earlier export wrote it, without the seal: the
        // import names what it lacks and adds nothing (it said it had
        // succeeded, the valve's member without a type).
        QList<std::pair<QString, QByteArray>> entries = LibraryEntries(path);
        // Drops the entry for Seal alone, so the library still lists Valve with a member whose
        // type is nowhere to be found.
        entries.removeIf([](const auto &entry) { return entry.first.contains(QLatin1String("data_types.Seal")); });
        const QString withoutSeal = dir.filePath(QStringLiteral("noseal.kfl"));
        WriteLibrary(withoutSeal, entries);
        std::unique_ptr<TProject> third = MakeGoodProject(dir.filePath(QStringLiteral("third.qrj")));
        TApp &thirdApp = *third->Controllers()[0]->App();
        const int pous = thirdApp.GetPOUCount();
        QVERIFY(!ImportPouFile(withoutSeal, *third->Controllers()[0], kinFunctionBlock));
        QCOMPARE(dialogs.Texts().last(),
                 QStringLiteral("File is not a valid Function/Function Block Library.\r\n\r\n"
                                "Data type Valve, member Seal has an unknown data type Seal"));
        // The number of POUs, the application's types and the registry are compared, as a refused
        // import has to leave no trace in these three places. Valve is the telling name: its own
        // entry can be read, and it is refused because of its member.
        QCOMPARE(thirdApp.GetPOUCount(), pous);
        QVERIFY(thirdApp.DataTypes().empty());
        QVERIFY(!IECDataTypes().Find(QStringLiteral("Valve")));
    }

    // The entry's name carries the folder for the kind and the POU's name. The foreign case has
    // four parts between dots like a proper entry, so counting parts would not be enough to refuse
    // it. 1x is no identifier, and in the last case the document is named differently from its
    // entry.
    void libraryRefusals_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("documentName");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("kind") << "pous.function_blocks.Mixer.xml"
                              << "Mixer" << int(kinFunction)
                              << "Selected file to import is a FunctionBlock, not a Function";
        QTest::newRow("kind reversed") << "pous.functions.Mixer.xml"
                                       << "Mixer" << int(kinFunctionBlock)
                                       << "Selected file to import is a Function, not a FunctionBlock";
        QTest::newRow("program name") << "pous.function_blocks.Program0.xml"
                                      << "Program0" << int(kinFunctionBlock)
                                      << "There already is a program named Program0 in project/library.\r\n"
                                         "It's not allowed to have a F/FB with the same name.";
        QTest::newRow("system block") << "pous.function_blocks.TON.xml"
                                      << "TON" << int(kinFunctionBlock)
                                      << "There already is a system F/FB named TON in library that can't be "
                                         "replaced.";
        QTest::newRow("foreign") << "readme.txt.one.two"
                                 << "" << int(kinFunctionBlock)
                                 << "File is not a valid Function/Function Block Library.";
        QTest::newRow("no identifier") << "pous.function_blocks.1x.xml"
                                       << "1x" << int(kinFunctionBlock)
                                       << "File is not a valid Function/Function Block Library.";
        QTest::newRow("names differ") << "pous.function_blocks.Mixer.xml"
                                      << "Other" << int(kinFunctionBlock)
                                      << "File is not a valid Function/Function Block Library.";
    }
    // The document has the same kind in each case, so the refusals about the kind come from the
    // entry's name. The count of POUs is compared with the one taken before the import, since a
    // refusal may add nothing.
    void libraryRefusals()
    {
        QFETCH(QString, entry);
        QFETCH(QString, documentName);
        QFETCH(int, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.kfl"));
        WriteLibrary(path,
                     {{entry, "<pou>\n  <name>" + documentName.toUtf8() + "</name>\n  <kind>1</kind>\n</pou>\n"}});
        TApp &app = *Modular().App();
        const int pous = app.GetPOUCount();
        QCOMPARE(ImportPouFile(path, Modular(), TPOUKind(kind)), nullptr);
        QCOMPARE(F->Dialogs.Texts().last(), message);
        QCOMPARE(app.GetPOUCount(), pous);
    }

    // Goes through three answers with the same library. After No and after a damaged file, the
    // application must still return the same block object, so the file has to be read in full
    // before the old block is given up. With Yes and a good file the count stays the same, as one
    // block takes the place of the other.
    void replacingAProjectBlock()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fb.kfl"));
        TApp &app = *Modular().App();
        TPOU *fb = FirstOfKind(app, kinFunctionBlock);
        TExportLib(fb).WritePou(path);
        const int pous = app.GetPOUCount();
        // No: both stay as they are.
        F->Dialogs.Answer(TModalResult::mrNo);
        QCOMPARE(ImportPouFile(path, Modular(), kinFunctionBlock), nullptr);
        QCOMPARE(F->Dialogs.Texts().last(),
                 "There already is a F/FB named " + fb->Name() + " in project.\r\nDo you want to replace it?");
        QCOMPARE(FirstOfKind(app, kinFunctionBlock), fb);
        QCOMPARE(app.GetPOUCount(), pous);
        // A truncated POU entry keeps the project's block.
        auto entries = LibraryEntries(path);
        for (auto &[name, data] : entries)
            if (name == "pous.function_blocks." + fb->Name() + ".xml")
                data.truncate(data.size() / 2);
        WriteLibrary(path, entries);
        F->Dialogs.Answer(TModalResult::mrYes);
        QCOMPARE(ImportPouFile(path, Modular(), kinFunctionBlock), nullptr);
        QCOMPARE(F->Dialogs.Texts().last(), QStringLiteral("File is not a valid Function/Function Block Library."));
        QCOMPARE(FirstOfKind(app, kinFunctionBlock), fb);
        // Yes with a whole file: the block is replaced by the file's.
        TExportLib(fb).WritePou(path);
        F->Dialogs.Answer(TModalResult::mrYes);
        TPOU *imported = ImportPouFile(path, Modular(), kinFunctionBlock);
        QVERIFY(imported);
        QCOMPARE(app.GetPOUCount(), pous);
        QCOMPARE(app.Find(imported->Name(), kinFunctionBlock), imported);
    }

    // A block's library whose data type cannot be read is refused whole:
    // the project keeps its block and gains no type, where the block used
    // to come in without its type and the message listed the type as
    // imported.
    void unreadableDataTypeOfABlock_data()
    {
        QTest::addColumn<QByteArray>("damage");
        QTest::newRow("truncated") << QByteArray("truncated");
        QTest::newRow("names another type") << QByteArray("renamed");
    }
    // Yes is queued for the question about replacing the block, so the refusal cannot come from
    // the answer. Afterwards the block, both counts and the registry are as before, and neither
    // Pump nor Tank has been registered.
    void unreadableDataTypeOfABlock()
    {
        QFETCH(QByteArray, damage);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fb.kfl"));
        TApp &app = *Modular().App();
        TPOU *fb = FirstOfKind(app, kinFunctionBlock);
        TIECDataType *pump = AddStructure(app, "Pump");
        Declare(*fb->LocalVariables(), QStringLiteral("p1"), pump->Name);
        TExportLib(fb).WritePou(path);
        // Renamed away, the library's type would be created again.
        pump->Name = QStringLiteral("OldPump");
        auto entries = LibraryEntries(path);
        for (auto &[name, data] : entries)
            if (name == QStringLiteral("data_types.Pump.xml")) {
                if (damage == "truncated")
                    data.truncate(data.size() / 2);
                else
                    data.replace("<name>Pump</name>", "<name>Tank</name>");
            }
        WriteLibrary(path, entries);
        const int pous = app.GetPOUCount();
        const size_t types = app.DataTypes().size();
        F->Dialogs.Answer(TModalResult::mrYes);
        QCOMPARE(ImportPouFile(path, Modular(), kinFunctionBlock), nullptr);
        QCOMPARE(F->Dialogs.Texts().last(), QStringLiteral("File is not a valid Function/Function Block Library."));
        QCOMPARE(FirstOfKind(app, kinFunctionBlock), fb);
        QCOMPARE(app.GetPOUCount(), pous);
        QCOMPARE(app.DataTypes().size(), types);
        QVERIFY(!IECDataTypes().Find(QStringLiteral("Pump")));
        QVERIFY(!IECDataTypes().Find(QStringLiteral("Tank")));
    }

    // The type is added to one controller's application and imported into the other. It is refused
    // at first, because the name is taken for the project and its library as a whole and not for
    // one application.
    void dataTypeLibraries()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pump.kdl"));
        TApp &app = *Modular().App();
        TIECDataType *pump = AddStructure(app, "Pump");
        TExportLib(pump).WriteDataType(path);
        QCOMPARE(ImportTypeFile(path, Slot()), nullptr);
        QCOMPARE(F->Dialogs.Texts().last(),
                 QStringLiteral("There already is a DataType named Pump in project/library"));
        // An empty archive.
        const QString empty = dir.filePath(QStringLiteral("empty.kdl"));
        // An archive without entries is a single closing record of 22 bytes, the 4 of its
        // signature and 18 zeros. The texts for a data type and for a POU differ in the full stop
        // at the end, and both are compared exactly.
        QVERIFY(WriteFile(empty, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0')));
        QCOMPARE(ImportTypeFile(empty, Slot()), nullptr);
        QCOMPARE(F->Dialogs.Texts().last(), QStringLiteral("Invalid K7 User Library file."));
        QCOMPARE(ImportPouFile(empty, Slot(), kinFunctionBlock), nullptr);
        QCOMPARE(F->Dialogs.Texts().last(), QStringLiteral("Invalid K7 User Library file"));
        // Renamed away, the type comes back from the file.
        app.DataTypes();
        // The name is free again once the registered type is called something else, so the file's
        // type can be created. It comes with its single member, Level.
        pump->Name = QStringLiteral("OldPump");
        TIECDataType *type = ImportTypeFile(path, Slot());
        QVERIFY(type);
        QCOMPARE(type->Name, QStringLiteral("Pump"));
        QCOMPARE(type->MemberCount(), 1);
        QCOMPARE(F->Dialogs.Texts().last(), QStringLiteral("DataType Pump sucessfull imported to current project."));
    }

    // --- the wizard ---

    void wizardSteps()
    {
        QTemporaryDir dir;
        TController &controller = Bare();
        AddFixed(controller, "%MW", {"WORD"}, 2, 8, 8, 0x100, 0);
        AddFixed(controller, "%MX", {"BOOL"}, 1, 8, 2, 0x10, 0);
        const QString xls = dir.filePath(QStringLiteral("vars.xls"));
        QVERIFY(WriteFile(xls, Workbook({{"WORD", Heading() + Row({"%MW1", "Speed", "WORD", "RETAIN"}) +
                                                      Row({"%MW9", "Beyond", "WORD", "RETAIN"})},
                                         {"BOOL", Heading() + Row({"%MX1", "Run", "BOOL", "NON RETAIN"})}})));
        TFrmImportGlobal wizard(controller);
        wizard.show();
        QCOMPARE(wizard.step(), 0);
        QVERIFY(wizard.PreviousButton()->isHidden());
        auto *first = qobject_cast<TFrmImportStep1 *>(wizard.actualForm());
        QVERIFY(first);
        // No file: the wizard stays.
        first->Edit1->setText(dir.filePath(QStringLiteral("missing.xls")));
        wizard.NextButton()->click();
        QCOMPARE(wizard.step(), 0);
        QCOMPARE(F->Dialogs.Texts().last(), QStringLiteral("Selected file not found"));
        first->Edit1->setText(xls);
        first->CheckBox1->setChecked(true);
        wizard.NextButton()->click();
        QCOMPARE(wizard.step(), 1);
        QVERIFY(wizard.importData().deleteOldVariables);
        auto *sheets = qobject_cast<TFrmImportStep2 *>(wizard.actualForm());
        QCOMPARE(sheets->listNames, (QStringList{"WORD", "BOOL"}));
        QCOMPARE(sheets->ListView1->topLevelItem(0)->text(1), QStringLiteral("User Area"));
        // Next with nothing ticked is refused as well, and the wizard stays at the list. BOOL is
        // left unticked later, so its variable is not imported.
        wizard.NextButton()->click();
        QCOMPARE(wizard.step(), 1);
        QCOMPARE(F->Dialogs.Texts().last(), QStringLiteral("None worksheet selected for import."));
        sheets->ListView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
        wizard.NextButton()->click();
        QCOMPARE(wizard.step(), 2);
        // The import runs while the event loop turns, and Next is off until it is finished.
        // QTRY_VERIFY lets the loop run and tries again. Reading the log or the counters earlier
        // could catch them half filled.
        QTRY_VERIFY(wizard.NextButton()->isEnabled());
        auto *log = qobject_cast<TFrmImportStep3 *>(wizard.actualForm());
        QVERIFY(log->Memo1->toPlainText().contains(QStringLiteral("Creating variable %MW1")));
        QCOMPARE(wizard.importData().errors.size(), 1);
        // Back to the list: the choice is kept; forward again imports again.
        wizard.PreviousButton()->click();
        QCOMPARE(wizard.step(), 1);
        // The form is fetched anew after going back, since each step shows a form of its own and
        // the earlier pointer may no longer be the one on screen.
        sheets = qobject_cast<TFrmImportStep2 *>(wizard.actualForm());
        QCOMPARE(sheets->Ticked(), QStringList{"WORD"});
        wizard.NextButton()->click();
        QTRY_VERIFY(wizard.NextButton()->isEnabled());
        // One error, not two: the results start from nothing at each run. The variable created by
        // the first run now exists, so the second counts it as updated and none as new.
        QCOMPARE(wizard.importData().errors.size(), 1);
        QCOMPARE(wizard.importData().importedQty, 0);
        QCOMPARE(wizard.importData().updatedQty, 1);
        wizard.NextButton()->click();
        QCOMPARE(wizard.step(), 3);
        QVERIFY(wizard.NextButton()->isHidden());
        QVERIFY(wizard.PreviousButton()->isHidden());
        // The last step sums up the latest run alone. The errors follow after an empty line, and
        // the text ends with the last of them, without a line break behind it.
        const QString results = qobject_cast<TFrmImportStep4 *>(wizard.actualForm())->Memo1->toPlainText();
        QVERIFY(results.startsWith(QStringLiteral("Total new variables imported: 0\nTotal variables updated: 1\n"
                                                  "Total variables deleted: 0\n\n1 errors found.\n\n")));
        QVERIFY(results.endsWith(QStringLiteral("configured for %MW")));
        wizard.CloseButton()->click();
        QVERIFY(!wizard.isVisible());
    }

    // A file the wizard lists no worksheet of says why, and Next stays off.
    void wizardSaysWhyNoWorksheetIsListed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no markup") << QByteArray("just some text, no markup") << "at line 1, column 1.";
        QTest::newRow("no workbook") << QByteArray("<Workbook><Worksheet/></Workbook>")
                                     << "The file is no XML spreadsheet: its root element is Workbook, where";
        QTest::newRow("no worksheet") << QByteArray("<ss:Workbook xmlns:ss=\"" + SpreadsheetNamespace + "\"/>")
                                      << "The workbook holds no worksheet.";
    }
    // The wizard does go on to the second step and shows an empty list there, with Next and the
    // choice of all worksheets turned off. Previous has to work still, and it brings back the file
    // name that was entered, so the user can correct it.
    void wizardSaysWhyNoWorksheetIsListed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("notes.xls"));
        QVERIFY(WriteFile(file, bytes));
        TFrmImportGlobal wizard(Modular());
        wizard.show();
        qobject_cast<TFrmImportStep1 *>(wizard.actualForm())->Edit1->setText(file);
        wizard.NextButton()->click();
        QCOMPARE(wizard.step(), 1);
        QVERIFY(!wizard.NextButton()->isEnabled());
        auto *sheets = qobject_cast<TFrmImportStep2 *>(wizard.actualForm());
        QCOMPARE(sheets->ListView1->topLevelItemCount(), 0);
        QVERIFY(!sheets->SelectAll->isEnabled());
        QVERIFY2(F->Dialogs.Texts().last().contains(reason), qPrintable(F->Dialogs.Texts().last()));
        // Back to the file, the wizard starts over from it.
        wizard.PreviousButton()->click();
        QCOMPARE(wizard.step(), 0);
        QCOMPARE(qobject_cast<TFrmImportStep1 *>(wizard.actualForm())->Edit1->text(), file);
    }

    // --- printing ---

    void printThroughTheDialog()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        // The fixture is dropped for a copy of the example opened from disk. The scripted dialogs
        // have to be in place before the project is opened, so that they catch its messages too.
        F.reset();
        TRecordedMessages messages;
        TScriptedDialogs dialogs;
        TDialogsScope scope(dialogs);
        TSampleCopy sample;
        QVERIFY(sample.Open());
        const QString pdf = sample.Dir.filePath(QStringLiteral("report.pdf"));
        TFrmPrint dialog(sample.Project);
        QCOMPARE(dialog.ComboBox2->currentText(), QStringLiteral("Controller1"));
        QCOMPARE(dialog.ComboBox1->currentText(), QStringLiteral("All POUs"));
        dialog.CheckBox5->setChecked(true);
        dialog.PdfChoice->setChecked(true);
        dialog.PdfFile->setText(pdf);
        dialog.Button1Click();
        const QStringList pages = PdfPages(pdf);
        QVERIFY(pages.size() >= 4);
        const QString cover = pages.first();
        for (const QString &text :
             {QStringLiteral("Technical Report"), QStringLiteral("Project"), sample.Project.Name,
              QStringLiteral("Controller1"), sample.Project.Controllers().GetItem(0)->FamilyName()})
            QVERIFY2(cover.contains(text), qPrintable(text));
        // The cover has no page number and the count starts behind it: the page at index 1 of the
        // list is Page:1. The loop below relies on this and would be off by one if the cover were
        // counted.
        QVERIFY(!cover.contains(QStringLiteral("Page:")));
        // Page numbers run on across the POUs.
        for (int i = 1; i < pages.size(); ++i)
            QVERIFY2(pages[i].contains(QStringLiteral("Page:%1").arg(i)), qPrintable(pages[i]));
        const QString all = pages.join(QLatin1Char('\n'));
        QVERIFY(all.contains(QStringLiteral("Ladder code")));
        QVERIFY(all.contains(QStringLiteral("%MX1")));
        QVERIFY(all.contains(QStringLiteral("Running")) || all.contains(QStringLiteral("%MX3")));
        // No parameters for a program.
        for (const QString &page : pages)
            if (page.contains(QStringLiteral("Program  Program0")))
                QVERIFY(!page.contains(QStringLiteral("Parameters")));
    }

    // A report into a folder that cannot be written names the file and
    // the reason; it said only that the report could not be started.
    void pdfIntoAFolderThatCannotBeWritten()
    {
        F.reset();
        TRecordedMessages messages;
        TScriptedDialogs dialogs;
        TDialogsScope scope(dialogs);
        TSampleCopy sample;
        QVERIFY(sample.Open());
        // A file stands where the folder should be: no one can write there.
        const QString folder = sample.Dir.filePath(QStringLiteral("reports"));
        QVERIFY(WriteFile(folder, QByteArray("a file")));
        const QString pdf = folder + QStringLiteral("/report.pdf");
        TFrmPrint dialog(sample.Project);
        dialog.PdfChoice->setChecked(true);
        dialog.PdfFile->setText(pdf);
        dialog.Button1->click();
        QVERIFY2(dialogs.Texts().size() == 1 &&
                     dialogs.Texts().first().startsWith(QStringLiteral("Cannot write the file ") + pdf +
                                                        QStringLiteral(": ")),
                 qPrintable(dialogs.Texts().join('\n')));
        QCOMPARE(ReadFile(folder), QByteArray("a file"));
    }

    // The table is laid out the same at both resolutions, so sizes must follow the resolution and
    // not be fixed in dots. The expected numbers of rows do not depend on the row of this table.
    void longTablesContinue_data()
    {
        QTest::addColumn<int>("resolution");
        QTest::newRow("300 dpi") << 300;
        QTest::newRow("1200 dpi") << 1200;
    }
    void longTablesContinue()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QFETCH(int, resolution);
        TPOU *function = Modular().App()->AddPOU(kinFunction, lagLadder, false);
        // The names run from L001 to L120, the number padded with zeros to three digits, so one
        // pattern can count them and cannot mistake another line for a local.
        for (int i = 1; i <= 120; ++i)
            Declare(*function->LocalVariables(), QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0')),
                    QStringLiteral("INT"));
        auto *odd = static_cast<TIECParameter *>(
            Declare(*function->Parameters(), QStringLiteral("Neither"), QStringLiteral("BOOL")));
        // A direction of none is set on purpose: such a parameter is printed as OUT, which the
        // pattern for Neither checks.
        odd->Direction = dirNone;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("function.pdf"));
        {
            // The braces end the writer before the file is read, since the PDF is complete only
            // once the writer has finished it.
            QPdfWriter writer(pdf);
            writer.setResolution(resolution);
            TPrintEngine engine;
            engine.controller = &Modular();
            engine.pou = function;
            engine.printLocalVariables = true;
            engine.print(&writer);
        }
        const QStringList pages = PdfPages(pdf);
        // Cover, parameters, three pages of locals; a function has no
        // instances and this one no rungs.
        QCOMPARE(pages.size(), 5);
        QVERIFY(pages[1].contains(QStringLiteral("Parameters")));
        QVERIFY(pages[1].contains(QRegularExpression(QStringLiteral("Neither\\s+BOOL\\s+OUT"))));
        // The multiline option lets ^ match at the start of each line of the page and not just at
        // the start of its text. The blanks allowed before the name are the margin that the layout
        // option keeps.
        static const QRegularExpression row(QStringLiteral("^ *L\\d{3} "), QRegularExpression::MultilineOption);
        QList<int> rows;
        for (int i = 2; i < pages.size(); ++i)
            rows << int(pages[i].count(row));
        // 51, 53 and 16 make the 120 locals, so none is lost or printed twice at a page break. The
        // first page has two rows fewer than the second, and the check below confirms that the
        // title Local Variables is printed once and not repeated on the pages that follow.
        QCOMPARE(rows, (QList<int>{51, 53, 16}));
        QCOMPARE(pages.join(QString()).count(QStringLiteral("Local Variables")), 1);
        QVERIFY(!pages.join(QString()).contains(QStringLiteral("Function Block Instances")));
    }

    // A null printer is answered with an exception that a caller can show, before anything is
    // drawn. The controller is set, so that a missing one cannot be the cause.
    void noPrinterIsSaid()
    {
        TPrintEngine engine;
        engine.controller = &Modular();
        QVERIFY_THROWS_EXCEPTION(K7Exception, engine.print(nullptr));
    }

    // The two ways in which listing worksheets can fail: a text that does not parse and one that
    // parses but has another root. Callers have to be ready for K7Exception from WorksheetNames as
    // well as from import().
    void unreadableFilesRaise()
    {
        QVERIFY_THROWS_EXCEPTION(K7Exception, TImportGlobal::WorksheetNames("not xml at all"));
        QVERIFY_THROWS_EXCEPTION(K7Exception, TImportGlobal::WorksheetNames("<Other/>"));
    }
};

// Writes the main function that runs the slots. The .moc file after it has to be included because
// the class with Q_OBJECT is defined in this source file and not in a header, so its generated
// code must see the class above.
QTEST_MAIN(TestExchange)
#include "tst_exchange.moc"
