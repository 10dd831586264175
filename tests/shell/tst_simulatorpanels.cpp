#include "comm/online/DevicesSim.h"
#include "comm/ui/FrmIOSim.h"
#include "comm/ui/FrmScriptEditor.h"
#include "comm/ui/PythonHighlighter.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/app/SimulatorScripts.h"
#include "model/archive/ArchiveSecurity.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReference.h"
#include "model/settings/Folders.h"
#include "model/settings/Settings.h"
#include "platform/Cp1252.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "shell/commands/ControllerCommands.h"
#include "shell/commands/ScriptCommands.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/ui/ManagerForm.h"
#include "shell/ui/PageArea.h"
#include "support/IOSimSupport.h"
#include "support/OnlinePeer.h"
#include "support/SupervisionSupport.h"
#include "support/Workbench.h"

#include <QClipboard>
#include <QDockWidget>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSlider>
#include <QStyle>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWindow>
#include <QtTest>

using namespace K7Test;

namespace {

// An entry of the project file as `unzip` reads it with the default password.
QByteArray Unzipped(const QString &file, const QString &entry)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), QStringLiteral("-P"), DefaultArchivePassword(), file, entry});
    if (!unzip.waitForFinished(60000) || unzip.exitCode() != 0)
        return QByteArray("<unzip failed>");
    return unzip.readAllStandardOutput();
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// The simulation's panels of the workbench on a copy of the sample
// project. The script pages: new scripts from the template and from files,
// their pages, what the project file holds of them and what the simulator
// is given. The I/O simulator while k7sim runs the program (a real process
// on a loopback port the test chose), with a second link of the test's own
// into k7sim's memories. Every wait is bounded.
class TestSimulatorPanels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void newScriptFromTemplate();
    void typedTextIsSavedAndReopened();
    void anEditSurvivesClosingThePage();
    void aCharacterTheFileCannotKeepIsRefused();
    void addExistingScript_data();
    void addExistingScript();
    void addExistingScriptSavedByNotepad_data();
    void addExistingScriptSavedByNotepad();
    void missingTemplate();
    void highlighter_data();
    void highlighter();
    void simulateStagesThePageText();
    void ioSimulatorDrivesInputsAndShowsOutputs();
    void ioSimulatorHidesOnStopAndFillsOnSimulate();

private:
    void Simulate();
    void ReadsWhole(const TSimPoint &analog) const;
    // A file of the bytes added through the folder's "Add Existing
    // Script": the texts the dialogs showed on the way.
    QStringList AddExistingScriptFile(const QString &path, const QByteArray &bytes);
    TFrmIOSim &IOSim() const { return FWorkbench->Form->IOSim(); }
    bool IOSimShown() const
    {
        return !FWorkbench->Form->Dock(QStringLiteral("{77896C51-98BF-44AC-B068-C7759D14BB5D}"))->isHidden();
    }
    // The panel's point of the I/O variable, or nullptr.
    TSimPoint *Point(const QString &iecName) const;
    quint32 Address(const char *name) const { return FController->GlobalDB()->FindVariable(name)->IOAddress(); }
    int Shown(const TSimPoint &point) const { return IOSim().ValueIndex(point).data(Qt::UserRole + 2).toInt(); }

    TFrmScriptEditor *ActivePage() const
    {
        return qobject_cast<TFrmScriptEditor *>(FWorkbench->Form->Pages().ActiveForm());
    }
    TSimulatorScripts &Scripts() const { return FController->App()->SimulatorScripts(); }
    TTreeNode *Folder() const { return FWorkbench->Form->TreeModel().Folders(FController)->SimulatorScripts; }
    void Popup(const char *entry) const
    {
        FWorkbench->Select(Folder());
        FWorkbench->Popup("PmProcessSimulatorScripts", entry);
    }
    // Closes the script's page as its tab's button does.
    void ClosePage(TSimulatorScript *script) const
    {
        auto *page = dynamic_cast<TFrmScriptEditor *>(script->Form);
        QVERIFY(page);
        FWorkbench->Form->Pages().CloseTabForm(page);
        QVERIFY(!script->Form);
        QVERIFY(!script->Visible);
    }
    void Save() const { FWorkbench->Trigger("ActionSaveAll"); }
    // A double click on the script's node in the project tree.
    void DoubleClick(const TSimulatorScript *script) const
    {
        TTreeNode *node = FWorkbench->Form->TreeModel().FindItem(Folder(), script);
        QVERIFY(node);
        FWorkbench->Select(node);
        // The tree's signal, as the view sends it for a double click.
        QTreeView *tree = FWorkbench->Form->Manager()->Tree();
        emit tree->doubleClicked(tree->currentIndex());
    }

    std::unique_ptr<TWorkbench> FWorkbench;
    TController *FController = nullptr;
    QString FTemplate;
    TSimulatorPeer FPeer;
};

void TestSimulatorPanels::initTestCase()
{
    FWorkbench = std::make_unique<TWorkbench>();
    FWorkbench->Form->OpenArgument(FWorkbench->File);
    QVERIFY(FWorkbench->Project());
    FController = FWorkbench->Project()->Controllers().Find(QStringLiteral("Controller1"));
    QVERIFY(FController);
    FWorkbench->SelectController(FController);
    // The program drives %Q0.4 from %I0.5.
    QVERIFY(AddFollowRung(*FController, QStringLiteral("%I0.5"), QStringLiteral("%Q0.4")));
    Settings().supervision.sleepDelay = 5;
    Settings().simulator.tcpPort = FreePort();
    FTemplate = QString::fromUtf8(FileBytes(ScriptTemplatePath()));
    QVERIFY(FTemplate.contains(QStringLiteral("import k7sim")));
}

void TestSimulatorPanels::cleanupTestCase()
{
    if (FController && FController->IsSimulating())
        FWorkbench->Trigger("ActionSimulate");
    FPeer.Stop();
    FWorkbench.reset();
    Settings().supervision.sleepDelay = 50;
    Settings().simulator.tcpPort = 9002;
}

void TestSimulatorPanels::Simulate()
{
    FWorkbench->SelectController(FController);
    FWorkbench->Trigger("ActionSimulate");
    QVERIFY2(FController->IsSimulating(), qPrintable(FWorkbench->Dialogs.Texts().join(QLatin1Char('|'))));
    QVERIFY(FController->IsOnline());
    QVERIFY(FPeer.Attach(Settings().simulator.tcpPort));
}

TSimPoint *TestSimulatorPanels::Point(const QString &iecName) const
{
    return FindSimPoint(IOSim().DevicesSim(), iecName);
}

void TestSimulatorPanels::newScriptFromTemplate()
{
    Popup("New Script From Template");
    TSimulatorScript *script = Scripts().Find(QStringLiteral("Script1"));
    QVERIFY(script);
    QVERIFY(FWorkbench->Form->TreeModel().FindItem(Folder(), script));
    TFrmScriptEditor *page = ActivePage();
    QVERIFY(page);
    QCOMPARE(page->windowTitle(), QStringLiteral("Script1"));
    QCOMPARE(script->Form, static_cast<IScriptEditor *>(page));
    QCOMPARE(page->Memo()->toPlainText(), FTemplate);
    QCOMPARE(page->Memo()->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(page->Memo()->font().family(), QStringLiteral("Liberation Mono"));
    // Stored at once, and so not modified.
    QVERIFY(!script->Modified);
    QCOMPARE(QString::fromUtf8(Unzipped(FWorkbench->File, QStringLiteral("Controller1.Script1.py"))), FTemplate);

    // The next one takes the next free name.
    Popup("New Script From Template");
    QCOMPARE(ActivePage()->windowTitle(), QStringLiteral("Script2"));
}

void TestSimulatorPanels::typedTextIsSavedAndReopened()
{
    TSimulatorScript *script = Scripts().Find(QStringLiteral("Script1"));
    auto *page = dynamic_cast<TFrmScriptEditor *>(script->Form);
    QVERIFY(page);
    FWorkbench->Form->Pages().ShowTabForm(page);
    page->Memo()->moveCursor(QTextCursor::End);
    QTest::keyClicks(page->Memo(), QStringLiteral("print('valve')"));
    QTest::keyClick(page->Memo(), Qt::Key_Return);
    QVERIFY(script->Modified);
    const QString typed = page->Memo()->toPlainText();
    QVERIFY(typed.endsWith(QStringLiteral("print('valve')\n")));
    Save();
    QVERIFY(!script->Modified);
    QCOMPARE(QString::fromUtf8(Unzipped(FWorkbench->File, QStringLiteral("Controller1.Script1.py"))), typed);

    ClosePage(script);
    DoubleClick(script);
    QVERIFY(ActivePage());
    QCOMPARE(ActivePage()->Memo()->toPlainText(), typed);
    QVERIFY(!script->Modified);
    // A second double click shows the same page.
    TFrmScriptEditor *first = ActivePage();
    FWorkbench->Form->Pages().ForceTab(0);
    DoubleClick(script);
    QCOMPARE(ActivePage(), first);

    // A listed script whose entry is gone has nothing to show.
    TSimulatorScript *ghost = Scripts().Add(QStringLiteral("Ghost"));
    const qsizetype shown = FWorkbench->Dialogs.Shown.size();
    ShowSimulatorScript(*FController, *ghost);
    QCOMPARE(FWorkbench->Dialogs.Texts().mid(shown), QStringList{"File was not found."});
    QVERIFY(!ghost->Form);
    Scripts().Delete(ghost);
}

void TestSimulatorPanels::anEditSurvivesClosingThePage()
{
    TSimulatorScript *script = Scripts().Find(QStringLiteral("Script1"));
    ShowSimulatorScript(*FController, *script);
    TFrmScriptEditor *page = ActivePage();
    QVERIFY(page);
    page->Memo()->moveCursor(QTextCursor::End);
    QTest::keyClicks(page->Memo(), QStringLiteral("# kept"));
    const QString edited = page->Memo()->toPlainText();
    ClosePage(script);
    QVERIFY(script->Modified);
    ShowSimulatorScript(*FController, *script);
    QCOMPARE(ActivePage()->Memo()->toPlainText(), edited);
    ClosePage(script);
    // The next save stores it, with no page open.
    Save();
    QVERIFY(!script->Modified);
    QCOMPARE(QString::fromUtf8(Unzipped(FWorkbench->File, QStringLiteral("Controller1.Script1.py"))), edited);
}

// The project file keeps scripts in Windows-1252: a character it lacks,
// typed or pasted, is refused with a message naming it, where it would
// have been stored as "?" without a word; one it keeps goes in.
void TestSimulatorPanels::aCharacterTheFileCannotKeepIsRefused()
{
    TSimulatorScript *script = Scripts().Find(QStringLiteral("Script1"));
    ShowSimulatorScript(*FController, *script);
    TFrmScriptEditor *page = ActivePage();
    QVERIFY(page);
    page->Memo()->moveCursor(QTextCursor::End);
    const QString before = page->Memo()->toPlainText();
    const qsizetype shown = FWorkbench->Dialogs.Shown.size();
    QTest::keyClicks(page->Memo(), QStringLiteral("# "));
    QTest::sendKeyEvent(QTest::Click, page->Memo(), Qt::Key_unknown, QStringLiteral("\u03C9"), Qt::NoModifier);
    QGuiApplication::clipboard()->setText(QStringLiteral("x = '\u2192'\n"));
    page->Memo()->paste();
    QGuiApplication::clipboard()->setText(QStringLiteral("caf\u00E9 \u20AC"));
    page->Memo()->paste();
    QCOMPARE(page->Memo()->toPlainText(), before + QStringLiteral("# caf\u00E9 \u20AC"));
    const QStringList said = FWorkbench->Dialogs.Texts().mid(shown);
    QCOMPARE(said.size(), 2);
    QVERIFY2(said[0].contains(QStringLiteral("\u03C9")), qPrintable(said[0]));
    QVERIFY2(said[1].contains(QStringLiteral("\u2192")), qPrintable(said[1]));
    ClosePage(script);
    Save();
    QCOMPARE(FromCp1252(Unzipped(FWorkbench->File, QStringLiteral("Controller1.Script1.py"))),
             before + QStringLiteral("# caf\u00E9 \u20AC"));
}

void TestSimulatorPanels::addExistingScript_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("script");  // empty: refused
    QTest::addColumn<QString>("message"); // what a refusal says
    QTest::addColumn<QByteArray>("text");
    const QByteArray cafe = "import k7sim\n# caf\xC3\xA9\n";
    QTest::newRow("two dots") << "pump.v2.py"
                              << "pump"
                              << "" << cafe;
    QTest::newRow("name taken") << "pump.py"
                                << ""
                                << "Script name alread exists." << cafe;
    QTest::newRow("blank in the name") << "my pump.py"
                                       << ""
                                       << "Name is not valid" << cafe;
    QTest::newRow("begins with a digit") << "2pump.py"
                                         << ""
                                         << "Name is not valid" << cafe;
    // The project file keeps scripts in Windows-1252: the omega would be
    // stored, and run, as a question mark.
    QTest::newRow("beyond Windows-1252")
        << "tank.py"
        << ""
        << "Line 3 of tank.py holds a character that the project file cannot keep (it stores scripts in "
           "Windows-1252)."
        << QByteArray("import k7sim\n# caf\xC3\xA9\nunit = '\xCE\xA9'\n");
}

void TestSimulatorPanels::addExistingScript()
{
    QFETCH(QString, fileName);
    QFETCH(QString, script);
    QFETCH(QString, message);
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    const int before = Scripts().Count();
    const QStringList texts = AddExistingScriptFile(dir.filePath(fileName), text);
    if (script.isEmpty()) {
        QCOMPARE(Scripts().Count(), before);
        QVERIFY2(texts.contains(message), qPrintable(texts.join(QLatin1Char('|'))));
        return;
    }
    QCOMPARE(Scripts().Count(), before + 1);
    TSimulatorScript *added = Scripts().Item(before);
    QCOMPARE(added->Name, script);
    QCOMPARE(ActivePage()->windowTitle(), script);
    QCOMPARE(ActivePage()->Memo()->toPlainText(), QString::fromUtf8(text));
    QCOMPARE(FromCp1252(Unzipped(FWorkbench->File, QStringLiteral("Controller1.pump.py"))), QString::fromUtf8(text));
}

// Scripts as Notepad on Windows saves them: lines ending in CR LF, and a
// byte-order mark ahead of the text in UTF-8 ("UTF-8 with BOM") and in
// UTF-16 ("Unicode", "Unicode big endian").
void TestSimulatorPanels::addExistingScriptSavedByNotepad_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("UTF-8 with BOM") << "notepad8"
                                    << QByteArray::fromHex("efbbbf"
                                                           "2320636166c3a920e282ac0d0a"
                                                           "78203d20310d0a");
    QTest::newRow("Unicode") << "notepad16"
                             << QByteArray::fromHex("fffe"
                                                    "23002000630061006600e9002000ac200d000a00"
                                                    "780020003d00200031000d000a00");
    QTest::newRow("Unicode big endian") << "notepad16be"
                                        << QByteArray::fromHex("feff"
                                                               "00230020006300610066"
                                                               "00e9002020ac000d000a"
                                                               "00780020003d00200031000d000a");
}

void TestSimulatorPanels::addExistingScriptSavedByNotepad()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString text = QStringLiteral("# caf\u00E9 \u20AC\r\nx = 1\r\n");
    QTemporaryDir dir;
    const int before = Scripts().Count();
    // The file chooser is all that was shown.
    QStringList texts = AddExistingScriptFile(dir.filePath(name + QStringLiteral(".py")), bytes);
    texts.removeAll(QString());
    QVERIFY2(texts.isEmpty(), qPrintable(texts.join(QLatin1Char('|'))));
    QCOMPARE(Scripts().Count(), before + 1);
    // The page, and the project file from it, keep the lines' ends as LF.
    const QString lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(ActivePage()->Memo()->toPlainText(), lines);
    QCOMPARE(FromCp1252(Unzipped(FWorkbench->File, QStringLiteral("Controller1.") + name + QStringLiteral(".py"))),
             lines);
}

QStringList TestSimulatorPanels::AddExistingScriptFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {QStringLiteral("cannot write ") + path};
    file.close();
    const qsizetype shown = FWorkbench->Dialogs.Shown.size();
    FWorkbench->Dialogs.AnswerFile(path);
    Popup("Add Existing Script");
    return FWorkbench->Dialogs.Texts().mid(shown);
}

void TestSimulatorPanels::missingTemplate()
{
    QTemporaryDir empty;
    const TFolders saved = Folders();
    TFolders emptied = saved;
    emptied.ProgramFolder = empty.path();
    SetFolders(emptied);
    const int before = Scripts().Count();
    const qsizetype shown = FWorkbench->Dialogs.Shown.size();
    Popup("New Script From Template");
    SetFolders(saved);
    QCOMPARE(Scripts().Count(), before);
    QCOMPARE(FWorkbench->Dialogs.Texts().mid(shown), QStringList{"Template not found"});
}

void TestSimulatorPanels::highlighter_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("kind"); // keyword, string, comment, plain
    QTest::newRow("keyword") << "import k7sim" << 0 << "keyword";
    QTest::newRow("name after a keyword") << "import k7sim" << 8 << "plain";
    QTest::newRow("keyword in a string") << "x = 'if'" << 5 << "string";
    QTest::newRow("hash in a string") << "x = \"#\" # c" << 5 << "string";
    QTest::newRow("comment after a string") << "x = \"#\" # c" << 9 << "comment";
    QTest::newRow("escaped quote") << "x = 'a\\'b' + y" << 8 << "string";
    QTest::newRow("after the escaped string") << "x = 'a\\'b' + y" << 13 << "plain";
    QTest::newRow("second line of a triple string") << "s = '''a\nif b\n'''" << 10 << "string";
    QTest::newRow("after the triple string") << "s = '''a\nb'''\nif c" << 14 << "keyword";
}

void TestSimulatorPanels::highlighter()
{
    QFETCH(QString, line);
    QFETCH(int, position);
    QFETCH(QString, kind);
    QTextDocument document;
    TPythonHighlighter highlighter(&document);
    document.setPlainText(line);
    highlighter.rehighlight();
    const QTextBlock block = document.findBlock(position);
    const QTextCharFormat format = TPythonHighlighter::FormatAt(block, position - block.position());
    QString found = QStringLiteral("plain");
    if (format.fontItalic())
        found = QStringLiteral("comment");
    else if (format.fontWeight() == QFont::Bold)
        found = QStringLiteral("keyword");
    else if (format.foreground().color() == QColor(0x80, 0x00, 0x80))
        found = QStringLiteral("string");
    QCOMPARE(found, kind);
}

void TestSimulatorPanels::simulateStagesThePageText()
{
    TSimulatorScript *script = Scripts().Find(QStringLiteral("Script2"));
    QVERIFY(script);
    ShowSimulatorScript(*FController, *script);
    TFrmScriptEditor *page = ActivePage();
    QVERIFY(page);
    page->Memo()->setPlainText(QStringLiteral("import k7sim\nprint('staged from the page')\n"));
    Simulate();
    QCOMPARE(FileBytes(TControllerCommands::ScriptsFolder() + QStringLiteral("/Script2.py")),
             QByteArray("import k7sim\nprint('staged from the page')\n"));
    // A script without a page goes as the project file holds it.
    QCOMPARE(FileBytes(TControllerCommands::ScriptsFolder() + QStringLiteral("/Script1.py")),
             Unzipped(FWorkbench->File, QStringLiteral("Controller1.Script1.py")));
}

// Every device's caption reads whole in the panel as it opens: laid out
// in the width its row shows, it takes no more than its row. And an analog
// input's slider keeps the room it asks for, beside its value.
void TestSimulatorPanels::ReadsWhole(const TSimPoint &analog) const
{
    const TFrmIOSim &sim = IOSim();
    const int margin = sim.Tree()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, sim.Tree()) + 1;
    for (int d = 0; d < sim.DevicesSim().Count(); ++d) {
        const QModelIndex caption = sim.Tree()->model()->index(d, 0);
        const QRect shown = sim.Tree()->visualRect(caption).intersected(sim.Tree()->viewport()->rect());
        // A caption scrolled out of view is not shown.
        if (!shown.isEmpty()) {
            const QString text = caption.data().toString();
            const QRect needed =
                QFontMetrics(caption.data(Qt::FontRole).value<QFont>())
                    .boundingRect(QRect(0, 0, shown.width() - 2 * margin, 1000), Qt::TextWordWrap, text);
            QVERIFY2(needed.width() <= shown.width() - 2 * margin && needed.height() <= shown.height(),
                     qPrintable(QStringLiteral("%1: %2x%3 px shown, %4x%5 px needed")
                                    .arg(text)
                                    .arg(shown.width())
                                    .arg(shown.height())
                                    .arg(needed.width())
                                    .arg(needed.height())));
        }
        // Each point's caption too, on its one line beside its switch.
        for (int p = 0; p < sim.DevicesSim().Item(d).Count(); ++p) {
            const QModelIndex point = sim.Tree()->model()->index(p, 0, caption);
            const QRect row = sim.Tree()->visualRect(point);
            if (row.bottom() < 0 || row.top() >= sim.Tree()->viewport()->height())
                continue; // scrolled out of view
            const int width = row.intersected(sim.Tree()->viewport()->rect()).width();
            const int wanted = sim.Tree()->fontMetrics().horizontalAdvance(point.data().toString()) + 2 * margin;
            QVERIFY2(width >= wanted, qPrintable(QStringLiteral("%1: %2 px shown, %3 px needed")
                                                     .arg(point.data().toString())
                                                     .arg(width)
                                                     .arg(wanted)));
        }
    }
    auto *shownSlider = sim.Tree()->indexWidget(sim.ValueIndex(analog))->findChild<QSlider *>();
    QVERIFY(shownSlider);
    QVERIFY2(shownSlider->width() >= shownSlider->sizeHint().width(),
             qPrintable(
                 QStringLiteral("slider %1 px of %2").arg(shownSlider->width()).arg(shownSlider->sizeHint().width())));
}

void TestSimulatorPanels::ioSimulatorDrivesInputsAndShowsOutputs()
{
    QVERIFY(FController->IsSimulating());
    QVERIFY(IOSimShown());
    TFrmIOSim &sim = IOSim();
    QCOMPARE(sim.Controller(), FController);
    TSimPoint *input = Point(QStringLiteral("%I0.5"));
    TSimPoint *output = Point(QStringLiteral("%Q0.4"));
    TSimPoint *spare = Point(QStringLiteral("%Q0.0"));
    TSimPoint *analog = Point(QStringLiteral("%ID0.0"));
    QVERIFY(input && output && spare && analog);
    QCOMPARE(analog->Style(), spsAnalog);

    ReadsWhole(*analog);

    // A letter on a switch changes nothing; Space switches it on: FE at its
    // address in the I/O simulation area, and the program's output lights.
    sim.Tree()->setFocus();
    sim.Tree()->setCurrentIndex(sim.ValueIndex(*input).siblingAtColumn(0));
    QTest::keyClick(sim.Tree(), Qt::Key_A);
    QCOMPARE(Shown(*input), 0);
    QCOMPARE(sim.Tree()->currentIndex(), sim.ValueIndex(*input).siblingAtColumn(0));
    QTest::keyClick(sim.Tree(), Qt::Key_Space);
    QCOMPARE(Shown(*input), 1);
    QVERIFY2(WaitFor([&] { return FPeer.PeekIO(Address("%I0.5"), 1).toHex() == "fe"; }),
             FPeer.PeekIO(Address("%I0.5"), 1).toHex().constData());
    QVERIFY(WaitFor([&] { return Shown(*output) == 1; }, 20000));
    // Space again: FF, and the output goes off.
    QTest::keyClick(sim.Tree(), Qt::Key_Space);
    QVERIFY(WaitFor([&] { return FPeer.PeekIO(Address("%I0.5"), 1).toHex() == "ff"; }));
    QVERIFY(WaitFor([&] { return Shown(*output) == 0; }, 20000));

    // A click on the switch toggles it; two quick clicks toggle it twice.
    QWindow *window = sim.window()->windowHandle();
    const QPoint onSwitch =
        sim.Tree()->viewport()->mapTo(sim.window(), sim.Tree()->visualRect(sim.ValueIndex(*input)).center());
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, onSwitch);
    QCOMPARE(Shown(*input), 1);
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, onSwitch);
    QCOMPARE(Shown(*input), 1);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, onSwitch);
    QCOMPARE(Shown(*input), 0);
    QVERIFY(WaitFor([&] { return FPeer.PeekIO(Address("%I0.5"), 1).toHex() == "ff"; }));

    // The slider's end writes the full scale, little-endian.
    auto *slider = sim.Tree()->indexWidget(sim.ValueIndex(*analog))->findChild<QSlider *>();
    QVERIFY(slider);
    QCOMPARE(slider->maximum(), analog->Divisions());
    slider->setValue(slider->maximum());
    const QByteArray full = analog->InputBytes(analog->Divisions()).toHex();
    QVERIFY2(WaitFor([&] { return FPeer.PeekIO(Address("%ID0.0"), 2).toHex() == full; }),
             FPeer.PeekIO(Address("%ID0.0"), 2).toHex().constData());

    // An output the program leaves alone follows the controller's memory.
    QVERIFY(FPeer.Poke(Address("%Q0.0"), QByteArray::fromHex("fe")));
    QVERIFY(WaitFor([&] { return Shown(*spare) == 1; }));
    QVERIFY(FPeer.Poke(Address("%Q0.0"), QByteArray::fromHex("ff")));
    QVERIFY(WaitFor([&] { return Shown(*spare) == 0; }));
}

void TestSimulatorPanels::ioSimulatorHidesOnStopAndFillsOnSimulate()
{
    FWorkbench->SelectController(FController);
    FWorkbench->Trigger("ActionSimulate");
    QVERIFY(!FController->IsSimulating());
    QVERIFY(!IOSimShown());
    QCOMPARE(IOSim().DevicesSim().Count(), 0);
    QVERIFY(!IOSim().Controller());
    // With the hardware catalog open on the same side, the panel opens
    // under it, as readable as alone.
    FWorkbench->Select(FWorkbench->Form->TreeModel().Folders(FController)->Hardware);
    FWorkbench->Popup("PmHardware", "View Hardware Catalog");
    QVERIFY(!FWorkbench->Form->Dock(QStringLiteral("{EA53CD55-A669-45EF-9996-EF93DB62359E}"))->isHidden());
    Simulate();
    QVERIFY(IOSimShown());
    QVERIFY(IOSim().DevicesSim().Count() > 0);
    TSimPoint *input = Point(QStringLiteral("%I0.5"));
    TSimPoint *analog = Point(QStringLiteral("%ID0.0"));
    QVERIFY(input && analog);
    QTRY_VERIFY(IOSim().Tree()->viewport()->width() > 0);
    ReadsWhole(*analog);
    QCOMPARE(FPeer.PeekIO(Address("%I0.5"), 1).toHex(), QByteArray("ff"));
    IOSim().SetInput(*input, 1);
    QVERIFY(WaitFor([&] { return FPeer.PeekIO(Address("%I0.5"), 1).toHex() == "fe"; }));
}

QTEST_MAIN(TestSimulatorPanels)
#include "tst_simulatorpanels.moc"
