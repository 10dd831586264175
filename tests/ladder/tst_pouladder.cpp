// The ladder POU: its documents in the archive, its editor page through the
// windows interface, scrolling bookkeeping and instances of pasted rungs.

#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/pou/POULadder.h"
#include "model/archive/Archive.h"
#include "model/archive/SaveState.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/iec/IECDataTypes.h"
#include "project/controller/Controller.h"
#include "support/IECTypes.h"
#include "support/LadderBuild.h"
#include "support/TestPou.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace K7Test;

namespace {

// Plays the editor page without a widget: it stores what the POU sends it, so a test can read the
// caption, the scroll bar and the number of refreshes afterwards. It refers to its POU and must
// not outlive it.
class TRecordingView : public ILadderEditorView {
public:
    explicit TRecordingView(TPOULadder &pou) : Pou(pou) {}
    TPOULadder &Pou;
    QString Caption;
    TLadderScrollBar Bar;
    int FBRefreshes = 0;
    // Answers no for whichever page is asked about, so the POU under test sees no variables page
    // as the active one.
    bool IsPageActive(TPouVariablesPage) const override { return false; }
    void ShowVariables(TPouVariablesPage) override {}
    void SetCaption(const QString &caption) override { Caption = caption; }
    TLadderScrollBar &VerticalScrollBar() override { return Bar; }
    void ShowFBVariables() override { ++FBRefreshes; }
};

// Registers itself as the windows interface when constructed and takes itself out again when
// destroyed. Declare it before the POU in a test: locals go in reverse order, so the POU can still
// close its page through it.
class TRecordingWindows : public ILadderWindows {
public:
    TRecordingWindows() { SetLadderWindows(this); }
    ~TRecordingWindows() override { SetLadderWindows(nullptr); }
    // Owns the views. The unique pointers keep a view at its address while the vector grows, so
    // the raw pointer that CreateTab hands to the POU stays valid until CloseTabForm erases it.
    std::vector<std::unique_ptr<TRecordingView>> Open;
    int Created = 0;
    int Shown = 0;
    // Stays at -1 until a page is closed, which tells "never closed" apart from "closed with no
    // rungs left", which would give 0.
    int RungsSeenOnClose = -1;
    ILadderEditorView *CreateTab(TPOULadder &pou) override
    {
        ++Created;
        Open.push_back(std::make_unique<TRecordingView>(pou));
        return Open.back().get();
    }
    void ShowTabForm(ILadderEditorView &) override { ++Shown; }
    void CloseTabForm(ILadderEditorView &view) override
    {
        // The window's close handler still reads the POU.
        auto &recording = static_cast<TRecordingView &>(view);
        // Has to come before the erase: that destroys the view, and with it the way to the POU.
        RungsSeenOnClose = recording.Pou.Rungs.Count();
        // Compares addresses alone, so it takes out just the view being closed. The parameter is a
        // dangling reference from here on.
        std::erase_if(Open, [&](const auto &open) { return open.get() == &view; });
    }
};

// Keeps the names in the order they arrive and does not pass them on to the base class, so a test
// can check both what was queued for deletion and which entry came last.
class TRecordingController : public TController {
public:
    QStringList Deleted;
    void DeleteEntryAtNextSave(const QString &entryName) override { Deleted << entryName; }
};

// Adds a timer box with one input pin, IN on X, and leaves it unlinked. It fills the box alone;
// the instance list of a POU is not touched, so tests that need an entry there add it themselves
// or have the POU create it.
TLadderFunctionBlock *AddTimer(TRung &rung, const QString &instance, int index)
{
    auto *fb = static_cast<TLadderFunctionBlock *>(rung.LadderBlocks.Add(lbsFunctionBlock));
    fb->Name = "TON";
    fb->InstanceName = instance;
    fb->InstanceIndex = index;
    // Gives each index its own recognisable Guid: index 1 yields 32 times B, index 2 yields 32
    // times C. The characters remain hexadecimal digits up to index 5.
    fb->Guid = QString(32, QChar('A' + index));
    fb->Connectors.Add("IN", "X", dirIn);
    return fb;
}

// Builds two rungs that between them use a comment, a label, linked simple elements and a function
// block, so a round trip has something of each to lose. Other tests count on there being exactly
// two rungs.
void FillPou(TPOULadder &pou)
{
    TRung *first = pou.Rungs.Add();
    first->FComment = QStringList({"First"});
    auto *a = AddContact(first->LadderBlocks, "A");
    auto *c = AddCoil(first->LadderBlocks, "C");
    LinkSeries(a, c);
    TRung *second = pou.Rungs.Add();
    second->FLabelName = "L2";
    AddTimer(*second, "T1", 1);
}

// Gives an empty array when the archive has no such entry, so a check on the content fails there
// in the test instead of the load being tried.
QByteArray Entry(TArchive &archive, const QString &name)
{
    return archive.FileExists(name) ? archive.LoadXml(name) : QByteArray();
}

// A new archive in the folder, open for writing.
void CreateArchiveIn(TArchive &archive, const QTemporaryDir &dir)
{
    archive.SetFileName(dir.filePath("p.qrj"));
    archive.CreateArchive();
}

// Ladder POUs of a controller with the K7M global data block: in the free
// user group MOTOR_A, a nameless BOOL, LEVEL at 0x1A2 and POS, a structure
// of an INT X and a BOOL FLAG.
struct TSearchFixture {
    // The order of the members matters. They are destroyed from the last to the first, so the POUs
    // go before the controller and the global data they point to, and the libraries go last.
    TLoadedLibraries Libraries;
    TGlobalDataBlock Globals;
    TTestController Controller;
    // Holds the POUs by pointer so that the references returned by Pou stay valid when a test
    // creates a further one.
    std::vector<std::unique_ptr<TPOULadder>> Pous;
    TIECGlobalVariable *Nameless = nullptr;

    TSearchFixture()
    {
        // The type is registered before the globals are declared, because POS below names it as
        // its type.
        TIECDataType *point =
            IECDataTypes().Add("SEARCHPOINT", dtkUserDefined, "App", scApplication, nullptr, QString(), 0);
        point->AddMember("X", IECDataTypes().Find("INT"), 0);
        point->AddMember("FLAG", IECDataTypes().Find("BOOL"), 0);
        // Follows the last AddMember so that the size takes in both members; the addresses are
        // laid out from declarations that use this type.
        point->RefreshSize();
        Globals.InitializeDB("K7M");
        Controller.ControllerName = "PLC1";
        Controller.Globals = &Globals;
        // The result is dereferenced unchecked: InitializeDB must have run first, so that the
        // group for %MA exists.
        TIECGlobalVariables &free = *Globals.UserArea.FindGlobalVariables("%MA");
        free.Add(GlobalDeclaration(free, "MOTOR_A", "BOOL"));
        Nameless = free.Add(GlobalDeclaration(free, QString(), "BOOL"));
        free.Add(GlobalDeclaration(free, "POS", "SEARCHPOINT"));
        // Lays out the three variables declared so far, one after the other from the start of the
        // group, which puts MOTOR_A at %MA1. LEVEL is added afterwards, so this pass does not
        // touch it and it keeps the address set by hand.
        free.SetVariablesAddresses(free.InitialAddress);
        free.Add(GlobalDeclaration(free, "LEVEL", "INT"))->SetIOAddress(0x1A2);
    }
    // Creates a program POU on the fixture's controller, which gives it access to the globals.
    // Names in the list become BOOL locals of the POU; one that equals a global's name hides that
    // global there.
    TPOULadder &Pou(const QString &name, const QStringList &locals = {})
    {
        Pous.push_back(std::make_unique<TPOULadder>(kinProgram, &Controller, name, ownUser));
        for (const QString &local : locals)
            Declare(*Pous.back()->LocalVariables(), local, "BOOL");
        return *Pous.back();
    }
    // Returns the address in hexadecimal without a prefix, the form in which an address search
    // reads its text. The name must exist, since the result of the lookup is used unchecked.
    QString AddressOf(const QString &name) { return QString::number(Globals.FindVariable(name)->IOAddress(), 16); }
};

// Every element a search from the start and its continuations find, by
// their index in the POU's rungs ("rung.element").
QStringList FindAll(TPOULadder &pou, const QString &text, TWhatToFind what, bool wholeWord)
{
    QStringList found;
    // Turns the element found last into a position: the second element of the first rung reads
    // 0.1. Comparing positions checks the order of the hits as well as their number.
    const auto where = [&] {
        const int rung = pou.Rungs.IndexOf(pou.FoundRung());
        return QString::number(rung) + '.' + QString::number(pou.FoundRung()->LadderBlocks.IndexOf(pou.FoundBlock()));
    };
    // Search starts afresh and SearchNext goes on from the last hit, with the same arguments. The
    // limit of 20 ends a search that would keep finding elements, so a test fails on a wrong list
    // instead of hanging.
    for (bool more = pou.Search(text, what, wholeWord); more && found.size() < 20;
         more = pou.SearchNext(text, what, wholeWord))
        found << where();
    return found;
}

// The operands of a POU's simple elements, rung after rung.
QStringList Operands(const TPOULadder &pou)
{
    QStringList operands;
    for (int r = 0; r < pou.Rungs.Count(); ++r)
        for (const TLadderBlock *block : pou.Rungs.Items(r)->LadderBlocks)
            if (const auto *simple = dynamic_cast<const TLadderSimpleBlock *>(block))
                operands << simple->Variable;
    return operands;
}

} // namespace

// Qt Test runs each private slot as a test of its own; a slot whose name ends in _data supplies
// the rows for the slot of the same name. One object serves them all, so FRead is carried from one
// test to the next.
class TstPouLadder : public QObject {
    Q_OBJECT

    // What the readings report.
    TSaveState FRead;

private slots:
    // Writes a POU, reads it into a second one and writes that to another archive. Equal bytes in
    // both archives show that reading lost nothing the documents hold and that writing gives the
    // same output for the same content.
    void documentsRoundTripByteStable()
    {
        QTemporaryDir dir;
        const QString prefix = "PLC1.pous.programs.Main";
        const QString entry = prefix + ".xml";
        TArchive archive;
        archive.SetFileName(dir.filePath("p.qrj"));
        archive.CreateArchive();
        TRecordingController controller;
        TPOULadder pou(kinProgram, &controller, "Main", ownUser);
        pou.SetGuid("0123456789ABCDEF0123456789ABCDEF");
        FillPou(pou);
        QVERIFY(pou.Modified());
        // A POU makes two entries: the one named here and, beside it, the prefix with .code.xml
        // for the rungs. The first refers to the second by name. Writing also clears the modified
        // flag and records the entry name.
        pou.GetAsXmlStream(QString(), entry, archive, prefix, {});
        QVERIFY(!pou.Modified());
        QCOMPARE(pou.SerializedFileName(), entry);
        const QByteArray pouDocument = Entry(archive, entry);
        const QByteArray codeDocument = Entry(archive, prefix + ".code.xml");
        QVERIFY(pouDocument.contains("<code_reference>PLC1.pous.programs.Main.code.xml</code_reference>"));
        QVERIFY(pouDocument.contains("<language>1</language>"));
        // Closing and opening again makes the read below work on the stored archive, not on the
        // one still open for writing.
        archive.CloseArchive();

        archive.OpenArchive();
        // Starts under another name, so that finding Main afterwards proves the name was taken
        // from the document.
        TPOULadder read(kinProgram, &controller, "New", ownUser);
        read.SetFromXmlStream(QString(), entry, archive, prefix, FRead);
        QCOMPARE(read.Name(), QStringLiteral("Main"));
        QCOMPARE(read.Guid(), pou.Guid());
        QVERIFY(read.HadGuidOnOpenning());
        QVERIFY(!read.Modified());
        QCOMPARE(read.Rungs.Count(), 2);
        // Reading leaves the POU ready for editing: the first rung is both the current one and the
        // one the view starts from, and the cursor stands on its first element.
        QCOMPARE(read.CurrentRung(), read.Rungs.Items(0));
        QCOMPARE(read.ReferenceRung(), read.Rungs.Items(0));
        QCOMPARE(read.Cursor.FRightLadderBlock, read.Rungs.Items(0)->LadderBlocks.Items(0));
        archive.CloseArchive();

        TArchive second;
        second.SetFileName(dir.filePath("q.qrj"));
        second.CreateArchive();
        // The POU just read counts as unmodified, as checked above. Marking it as changed gives
        // this write the same starting state as the first one.
        read.SetModified(true);
        read.GetAsXmlStream(QString(), entry, second, prefix, {});
        QCOMPARE(Entry(second, entry), pouDocument);
        QCOMPARE(Entry(second, prefix + ".code.xml"), codeDocument);
        second.CloseArchive();
    }

    // The owner comes from the document; a kind other than the one the POU
    // was created with is reported and not taken, so the POU keeps the
    // collections of its kind.
    void readsOwnerAndChecksKind()
    {
        QTemporaryDir dir;
        TArchive archive;
        CreateArchiveIn(archive, dir);
        // Kind 2 agrees with the kinProgram of the POU and passes silently, while kind 0 in the
        // second document does not. The owners differ as well, 0 for ownSystem and 1 for ownUser,
        // so each read has to change the owner.
        archive.SaveXml(QByteArray("<pou><name>P</name><kind>2</kind><owner>0</owner></pou>"), "C.P.xml");
        archive.SaveXml(QByteArray("<pou><name>Q</name><kind>0</kind><owner>1</owner></pou>"), "C.Q.xml");
        TRecordedMessages messages;
        TPOULadder pou(kinProgram, nullptr, "X", ownUser);
        pou.SetFromXmlStream(QString(), "C.P.xml", archive, "C.P", FRead);
        QCOMPARE(pou.Owner(), ownSystem);
        // Checked between the two reads, so that the one message expected at the end can only come
        // from the second document.
        QVERIFY(messages.Sink.Messages.isEmpty());
        pou.SetFromXmlStream(QString(), "C.Q.xml", archive, "C.Q", FRead);
        QCOMPARE(pou.Owner(), ownUser);
        QCOMPARE(pou.Kind(), kinProgram);
        QVERIFY(pou.FBInstances());
        QCOMPARE(messages.Sink.Messages, QStringList{"Q is stored as another kind of POU; it is kept as listed."});
        archive.CloseArchive();
    }

    void wrongRootKeepsThePou()
    {
        QTemporaryDir dir;
        TArchive archive;
        CreateArchiveIn(archive, dir);
        // An entry that exists but has the wrong root element. The second read below asks for an
        // entry that was not stored; both cases give the same message, built from the prefix and
        // not from the entry name.
        archive.SaveXml(QByteArray("<rungs/>"), "C.pous.programs.P.xml");
        TRecordedMessages messages;
        TPOULadder pou(kinProgram, nullptr, "P", ownUser);
        // This rung must still be there after both failed reads; a read that emptied the POU
        // before it checked the document would lose it.
        pou.Rungs.Add();
        pou.SetFromXmlStream(QString(), "C.pous.programs.P.xml", archive, "C.pous.programs.P", FRead);
        pou.SetFromXmlStream(QString(), "C.pous.programs.Q.xml", archive, "C.pous.programs.Q", FRead);
        QCOMPARE(messages.Sink.Messages, QStringList({"C.pous.programs.P Application data corrupted.",
                                                      "C.pous.programs.Q Application data corrupted."}));
        QCOMPARE(pou.Rungs.Count(), 1);
        QCOMPARE(pou.Name(), QStringLiteral("P"));
        archive.CloseArchive();
    }

    void setForDeletionQueuesEntries()
    {
        QTemporaryDir dir;
        TArchive archive;
        CreateArchiveIn(archive, dir);
        TRecordingController controller;
        TPOULadder pou(kinProgram, &controller, "Main", ownUser);
        // The POU is written first, because that is when it gets the entry names it later queues
        // for deletion.
        pou.GetAsXmlStream(QString(), "C.pous.programs.Main.xml", archive, "C.pous.programs.Main", {});
        pou.SetForDeletion();
        QVERIFY(controller.Deleted.contains("C.pous.programs.Main.code.xml"));
        // The POU's own entry comes last in the queue, after the code entry that belongs to it.
        QCOMPARE(controller.Deleted.last(), QStringLiteral("C.pous.programs.Main.xml"));
        archive.CloseArchive();
    }

    void showAndHidePages()
    {
        TRecordingWindows windows;
        {
            // Lives in a block of its own so that it is destroyed while the windows object still
            // exists and can record the close.
            TPOULadder pou(kinProgram, nullptr, "Main", ownUser);
            FillPou(pou);
            pou.Show();
            pou.Show();
            QCOMPARE(windows.Created, 1);
            // The first Show creates the page and the second brings the existing one to the front,
            // so one creation and one showing are counted for two calls.
            QCOMPARE(windows.Shown, 1);
            QCOMPARE(windows.Open.front()->Caption, QStringLiteral("Main"));
            pou.Hide();
            QVERIFY(windows.Open.empty());
            // Hide has let go of the old page, so this call creates a new one and the counter
            // rises to 2.
            pou.Show();
            QCOMPARE(windows.Created, 2);
        }
        // Destroying the POU closed its page while the rungs still existed.
        QVERIFY(windows.Open.empty());
        QCOMPARE(windows.RungsSeenOnClose, 2);
    }

    void noWindowWithoutWindowsInterface()
    {
        // With no windows object registered, Show leaves the editor null, and scrolling must cope
        // with that: it reports position 0 instead of reaching for a scroll bar.
        TPOULadder pou(kinProgram, nullptr, "Main", ownUser);
        pou.Show();
        QCOMPARE(pou.Editor(), nullptr);
        QCOMPARE(pou.VerticalScroll(5), 0);
    }

    void pastedRungInstances()
    {
        TRecordingWindows windows;
        TPOULadder pou(kinFunctionBlock, nullptr, "FB", ownUser);
        pou.Show();
        // Stands alone and belongs to no POU, as the instances are made from the elements of the
        // rung passed in and not from the POU's own rungs.
        TRung rung;
        AddTimer(rung, "T1", 1);
        AddContact(rung.LadderBlocks, "A");
        AddTimer(rung, "T2", 2);
        // Makes one instance for each function block and takes over its name, type, Guid and
        // index. The contact between the two timers is passed over, so T2 becomes item 1 although
        // it is element 2 of the rung.
        pou.CreateFBInstancesOfRung(rung);
        TIECFunctionBlockInstances *instances = pou.FBInstances();
        QCOMPARE(instances->Count(), 2);
        QCOMPARE(instances->GetItem(1)->Name(), QStringLiteral("T2"));
        QCOMPARE(instances->GetItem(1)->FBType, QStringLiteral("TON"));
        QCOMPARE(instances->GetItem(1)->Guid(), QString(32, 'C'));
        QCOMPARE(instances->GetItem(1)->InstanceIndex, 2);
        // One refresh for each of the two instances created. The count is read before the
        // deletion, which may refresh the page again.
        QCOMPARE(windows.Open.front()->FBRefreshes, 2);
        pou.DeleteFBInstancesOfRung(rung);
        QCOMPARE(instances->Count(), 0);
        QVERIFY(pou.Modified());
    }

    // A renamed variable renames the operands that name it exactly, in
    // contacts, coils and box pins alike.
    void renameVariableRenamesExactOperands()
    {
        TRecordingWindows windows;
        TPOULadder pou(kinProgram, nullptr, "Main", ownUser);
        pou.Show();
        TRung *rung = pou.Rungs.Add();
        auto *exact = AddContact(rung->LadderBlocks, "Motor");
        auto *longer = AddContact(rung->LadderBlocks, "Motor1");
        // Differs from the searched name in case alone and has to keep its text: renaming compares
        // exactly, unlike the searches further down, which accept another case.
        auto *otherCase = AddCoil(rung->LadderBlocks, "motor");
        LinkSeries(exact, longer);
        LinkSeries(longer, otherCase);
        TLadderFunctionBlock *timer = AddTimer(*pou.Rungs.Add(), "T1", 1);
        timer->Connectors.Add("PT", "Motor", dirIn);
        // Building the rungs has changed the POU, so the flag is cleared here; only then does the
        // check after the rename say anything.
        pou.SetModified(false);
        pou.RenameVariable("Motor", "Pump");
        QCOMPARE(exact->Variable, QStringLiteral("Pump"));
        QCOMPARE(longer->Variable, QStringLiteral("Motor1"));
        QCOMPARE(otherCase->Variable, QStringLiteral("motor"));
        QCOMPARE(timer->Connectors.Find("PT")->FVarName, QStringLiteral("Pump"));
        QCOMPARE(timer->Connectors.Find("IN")->FVarName, QStringLiteral("X"));
        QVERIFY(pou.Modified());
        // Nothing of that name: nothing changes.
        pou.SetModified(false);
        pou.RenameVariable("Valve", "Gate");
        QVERIFY(!pou.Modified());
    }

    void renameBlocks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("itself");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("fbType");
        // The result pin of a function bears the function's name, so it is renamed along with the
        // box. The instance entry keeps its type, as a function has no instances.
        QTest::newRow("function: the result pin follows") << int(kinFunction) << false << "Scale"
                                                          << "Old";
        QTest::newRow("function block: the instances follow") << int(kinFunctionBlock) << false << "Old"
                                                              << "Scale";
        // When the POU passed as the renamed one is the POU being worked on, the box still gets
        // the new name, but neither the pin nor the instance type follows.
        QTest::newRow("a function block renamed inside itself") << int(kinFunctionBlock) << true << "Old"
                                                                << "Old";
    }

    void renameBlocks()
    {
        QFETCH(int, kind);
        QFETCH(bool, itself);
        QFETCH(QString, pin);
        QFETCH(QString, fbType);
        TRecordingWindows windows;
        TPOULadder pou(kinFunctionBlock, nullptr, "Caller", ownUser);
        TPOULadder renamed(TPOUKind(kind), nullptr, "Scale", ownUser);
        pou.Show();
        TLadderFunctionBlock *box = AddTimer(*pou.Rungs.Add(), "U1", 1);
        box->Name = "Old";
        // Deliberately has the same name as the box. It becomes connector 1, after the IN that
        // AddTimer made, and shows whether a rename treats it as the result pin or leaves it
        // alone.
        box->Connectors.Add("Old", "Y", dirOut);
        // A box of another type on a second rung; it has to come through the rename as TON.
        AddTimer(*pou.Rungs.Add(), "T1", 2);
        pou.FBInstances()->Add("U1", "Old", box->Guid, QString(), 1);
        pou.SetModified(false);
        pou.RenameBlocks(itself ? &pou : &renamed, "Old", "Scale");
        QCOMPARE(box->Name, QStringLiteral("Scale"));
        QCOMPARE(box->Connectors.Items(1)->FParamName, pin);
        QCOMPARE(pou.FBInstances()->GetItem(0)->FBType, fbType);
        // The page is refreshed just when an instance changed its type, so two of the three rows
        // expect no refresh.
        QCOMPARE(windows.Open.front()->FBRefreshes, fbType == QLatin1String("Scale") ? 1 : 0);
        QCOMPARE(static_cast<TLadderComplexBlock *>(pou.Rungs.Items(1)->LadderBlocks.Items(0))->Name,
                 QStringLiteral("TON"));
        QVERIFY(pou.Modified());
    }

    void currentVariableName()
    {
        TPOULadder pou(kinProgram, nullptr, "Main", ownUser);
        TRung *rung = pou.Rungs.Add();
        pou.SetCurrentRung(rung);
        // Filled beforehand, so that the check shows the call clears the text when no element is
        // under the cursor and does not leave the old value.
        QString text = "x";
        pou.GetCurrentVariableName(text);
        QVERIFY(text.isEmpty());
        pou.Cursor.FLadderBlock = AddContact(rung->LadderBlocks, "Start");
        pou.GetCurrentVariableName(text);
        QCOMPARE(text, QStringLiteral("Start"));
        // A box without connectors has no operand.
        pou.Cursor.FLadderBlock = rung->LadderBlocks.Add(lbsFunction);
        pou.GetCurrentVariableName(text);
        QVERIFY(text.isEmpty());
        auto *box = static_cast<TLadderFunction *>(pou.Cursor.FLadderBlock);
        box->Connectors.Add("IN", "Level", dirIn);
        box->Connectors.Add("OUT", "Out", dirOut);
        pou.FLastBlockComment = box;
        // For a box with several pins, the pin is chosen by the remembered box and index together:
        // index 1 is OUT, whose operand is Out.
        pou.FLastBlockCommentIndex = 1;
        pou.GetCurrentVariableName(text);
        QCOMPARE(text, QStringLiteral("Out"));
    }

    void scrolling()
    {
        TRecordingWindows windows;
        TPOULadder pou(kinProgram, nullptr, "Main", ownUser);
        for (int i = 0; i < 3; ++i)
            pou.Rungs.Add()->Height = 3; // 5 rows each with the spacing
        pou.Show();
        pou.Stepy = 10;
        TLadderScrollBar &bar = windows.Open.front()->Bar;
        // 60 pixels at 10 per row make the page size of 6 rows expected below. The height of 15 is
        // three rungs of 3 rows, each with 2 rows of spacing.
        bar.PixelHeight = 60;
        pou.SetReferenceRung(pou.Rungs.Items(0));
        pou.RefreshHeight();
        QCOMPARE(pou.FHeight, 15);
        QCOMPARE(bar.Max, 15);
        QCOMPARE(bar.PageSize, 6);
        QCOMPARE(bar.Position, 0);

        // Row 7 lies in the second rung, which covers rows 5 to 9. That rung becomes the
        // reference, and its top is 2 rows above the view, hence the -2.
        QCOMPARE(pou.VerticalScroll(7), 7);
        QCOMPARE(pou.ReferenceRung(), pou.Rungs.Items(1));
        QCOMPARE(pou.RlPosition, -2);
        // The test puts the returned position on the bar itself, since the next scroll reckons
        // from where the bar stands.
        bar.Position = 7;

        // The bar already shows its end: no further down.
        bar.Position = 10;
        QCOMPARE(pou.VerticalScroll(12), 10);

        // Up past the first rung stops at its top.
        bar.Position = 7;
        pou.VerticalScroll(-20);
        QCOMPARE(pou.ReferenceRung(), pou.Rungs.Items(0));
        QCOMPARE(pou.RlPosition, 0);
    }

    void searchJumpsAndCallsInOrder_data()
    {
        QTest::addColumn<int>("what");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("* finds every jump") << int(wafJump) << "*" << QStringList{"0.1", "1.0"};
        QTest::newRow("an empty text finds every jump") << int(wafJump) << "" << QStringList{"0.1", "1.0"};
        // The label is stored as End, so this row also shows that case does not matter.
        QTest::newRow("a label finds its jumps") << int(wafJump) << "end" << QStringList{"1.0"};
        QTest::newRow("an empty call text finds every call") << int(wafCall) << "" << QStringList{"1.1", "2.0"};
        QTest::newRow("a POU name finds its calls") << int(wafCall) << "SUB" << QStringList{"1.1"};
    }

    // Rung 0 holds a contact and a jump, rung 1 a jump and a call, rung 2 a call. Jumps are
    // therefore at 0.1 and 1.0, calls at 1.1 and 2.0, and neither search may report the other
    // kind.
    void searchJumpsAndCallsInOrder()
    {
        QFETCH(int, what);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        TPOULadder pou(kinProgram, nullptr, "Main", ownUser);
        const auto jump = [](TRung &rung, const QString &label) {
            static_cast<TLadderJump *>(rung.LadderBlocks.Add(lbsJump))->FLabelName = label;
        };
        const auto call = [](TRung &rung, const QString &name) {
            static_cast<TLadderCall *>(rung.LadderBlocks.Add(lbsCall))->FPouName = name;
        };
        TRung *first = pou.Rungs.Add();
        AddContact(first->LadderBlocks, "A");
        jump(*first, "Start");
        TRung *second = pou.Rungs.Add();
        jump(*second, "End");
        call(*second, "Sub");
        call(*pou.Rungs.Add(), "Other");
        QCOMPARE(FindAll(pou, text, TWhatToFind(what), true), found);
    }

    void searchVariableNames_data()
    {
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("operand");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<bool>("found");
        QTest::newRow("part of a name declared upper-case") << "MOTOR1"
                                                            << "MOTOR1"
                                                            << "mot" << false << true;
        // Together with the row above it fixes how parts are matched: mot counts as part of a
        // declared MOTOR1 but not of a declared Motor1. An operand that resolves to no variable,
        // as in a later row, is matched in either case.
        QTest::newRow("not of a name declared mixed-case") << "Motor1"
                                                           << "Motor1"
                                                           << "mot" << false << false;
        QTest::newRow("part of a global's name") << ""
                                                 << "MOTOR_A"
                                                 << "mot" << false << true;
        QTest::newRow("the operand as written, unresolved") << ""
                                                            << "Mot"
                                                            << "mot" << false << true;
        QTest::newRow("whole word: not a part") << "MOTOR1"
                                                << "MOTOR1"
                                                << "mot" << true << false;
        // MOTOR_A sits at %MA1 in the fixture, so the name and the address mean the same variable.
        // This row and the next go from one to the other in both directions.
        QTest::newRow("whole word: a global by its address") << ""
                                                             << "MOTOR_A"
                                                             << "%ma1" << true << true;
        QTest::newRow("whole word: an address by its global's name") << ""
                                                                     << "%MA1"
                                                                     << "motor_a" << true << true;
        QTest::newRow("a local hides the global") << "MOTOR_A"
                                                  << "MOTOR_A"
                                                  << "%ma1" << true << false;
    }

    void searchVariableNames()
    {
        QFETCH(QString, local);
        QFETCH(QString, operand);
        QFETCH(QString, text);
        QFETCH(bool, wholeWord);
        QFETCH(bool, found);
        TSearchFixture f;
        TPOULadder &pou = f.Pou("Main", local.isEmpty() ? QStringList() : QStringList{local});
        TRung *rung = pou.Rungs.Add();
        // An element that must not match comes first, so the expected hit is 0.1 and a search that
        // simply stops at the first element fails.
        AddContact(rung->LadderBlocks, "Other");
        AddContact(rung->LadderBlocks, operand);
        QCOMPARE(FindAll(pou, text, wafVariable, wholeWord), found ? QStringList{"0.1"} : QStringList());
    }

    void searchOutputsAndBoxes()
    {
        TSearchFixture f;
        TPOULadder &pou = f.Pou("Main");
        TRung *rung = pou.Rungs.Add();
        AddContact(rung->LadderBlocks, "MOTOR_A");
        AddCoil(rung->LadderBlocks, "MOTOR_A");
        TLadderFunctionBlock *timer = AddTimer(*pou.Rungs.Add(), "T1", 1);
        // An output pin writes its variable just as a coil does, so the output search reports this
        // box. The PT pin of the next timer only reads it and is found by the variable search
        // alone.
        timer->Connectors.Add("Q", "MOTOR_A", dirOut);
        AddTimer(*pou.Rungs.Add(), "T2", 2)->Connectors.Add("PT", "MOTOR_A", dirIn);
        QCOMPARE(FindAll(pou, "motor_a", wafVariable, true), (QStringList{"0.0", "0.1", "1.0", "2.0"}));
        QCOMPARE(FindAll(pou, "motor_a", wafOutput, true), (QStringList{"0.1", "1.0"}));
        QCOMPARE(FindAll(pou, "ton", wafBlock, true), (QStringList{"1.0", "2.0"}));
        QCOMPARE(FindAll(pou, "t2", wafBlockInstance, true), QStringList{"2.0"});
    }

    // A contact counts on a member of a structured global at the address, a
    // coil only on a whole global variable.
    void searchAnAddress()
    {
        TSearchFixture f;
        TPOULadder &pou = f.Pou("Main");
        TRung *rung = pou.Rungs.Add();
        AddCoil(rung->LadderBlocks, "POS.FLAG");
        AddContact(rung->LadderBlocks, "POS.FLAG");
        AddCoil(pou.Rungs.Add()->LadderBlocks, "LEVEL");
        // Makes sure the member has an address of its own; if both were equal, the next check
        // could not tell a match on the member from one on the whole structure.
        QVERIFY(f.AddressOf("POS.FLAG") != f.AddressOf("POS"));
        QCOMPARE(FindAll(pou, f.AddressOf("POS.FLAG"), wafAddress, true), QStringList{"0.1"});
        // 1A2 is read as hexadecimal: the variable at 418.
        QCOMPARE(FindAll(pou, "1A2", wafAddress, true), QStringList{"1.0"});
        // The Modbus search reads its number as decimal: 418 is 0x1A2, that is 256 + 160 + 2, so
        // it leads to the same coil as the search before it.
        QCOMPARE(FindAll(pou, "418", wafModbus, true), QStringList{"1.0"});
    }

    void searchEndsWithTheLastElement()
    {
        TSearchFixture f;
        TPOULadder &pou = f.Pou("Main");
        AddContact(pou.Rungs.Add()->LadderBlocks, "Other");
        TRung *last = pou.Rungs.Add();
        AddContact(last->LadderBlocks, "Start");
        TLadderCoil *coil = AddCoil(last->LadderBlocks, "MOTOR_A");
        QVERIFY(pou.Search("motor_a", wafVariable, true));
        QCOMPARE(pou.FoundBlock(), coil);
        // A hit also moves the editing position: the rung of the element becomes the current one
        // and the cursor is set on the element.
        QCOMPARE(pou.CurrentRung(), last);
        QCOMPARE(pou.Cursor.FLadderBlock, coil);
        // The hit was the last element, so the continuation ends here and does not start over at
        // the first rung.
        QVERIFY(!pou.SearchNext("motor_a", wafVariable, true));
        // Nothing found: false at once.
        QVERIFY(!pou.Search("none", wafVariable, true));
    }

    // The found element goes: the search lets go of it and the switch turns
    // off; a continuation stops there.
    void forgettingTheFoundElement()
    {
        TSearchFixture f;
        TPOULadder &pou = f.Pou("Main");
        TRung *rung = pou.Rungs.Add();
        TLadderContact *first = AddContact(rung->LadderBlocks, "A");
        AddContact(rung->LadderBlocks, "B");
        AddContact(pou.Rungs.Add()->LadderBlocks, "A");
        QVERIFY(pou.Search("a", wafVariable, true));
        SetSearchFound(true);
        // B is not the found element, so the switch stays on. It is the element after it, though,
        // where the search would go on; once B is let go the continuation ends, even though the
        // second rung holds another A.
        pou.ForgetSearchBlock(rung->LadderBlocks.Items(1));
        QVERIFY(SearchFound());
        QVERIFY(!pou.SearchNext("a", wafVariable, true));
        // A new search does not depend on the broken-off one and finds the first A again, which
        // sets up the case of losing the whole rung.
        QVERIFY(pou.Search("a", wafVariable, true));
        pou.ForgetSearchRung(rung);
        QVERIFY(!SearchFound());
        QVERIFY(!pou.FoundBlock() && !pou.FoundRung());
        QVERIFY(!pou.SearchNext("a", wafVariable, true));
        QVERIFY(first);
    }

    // Positioning comes down rung by rung: the rung stays in the window
    // and the view starts above it.
    void positionInAWindow()
    {
        TRecordingWindows windows;
        TPOULadder pou(kinProgram, nullptr, "Main", ownUser);
        for (int i = 0; i < 6; ++i)
            pou.Rungs.Add()->Height = 4;
        TLadderContact *contact = AddContact(pou.Rungs.Items(4)->LadderBlocks, "A");
        pou.Stepy = 10;
        // Leaves 140 - 20 = 120 pixels below the start, which is 12 rows of 10 pixels.
        pou.WindowHeight = 140;
        pou.Initialy = 20;
        // The page was never shown before, so Position has to open it itself, as the check on the
        // open views confirms.
        pou.Position(pou.Rungs.Items(4), contact);
        QCOMPARE(windows.Open.size(), size_t(1));
        QCOMPARE(pou.CurrentRung(), pou.Rungs.Items(4));
        QCOMPARE(pou.Cursor.FLadderBlock, contact);
        // 12 rows, 10 usable: the rung of 4 rows sits at row 6.
        QCOMPARE(pou.ClPosition, 6);
        // Rung 3 takes 4 rows and 2 of spacing, exactly the 6 rows above rung 4. It therefore
        // starts at the top of the view, with no offset.
        QCOMPARE(pou.ReferenceRung(), pou.Rungs.Items(3));
        QCOMPARE(pou.RlPosition, 0);
        // The first rung has nothing above it, so it goes to row 0. Passing no element also takes
        // the cursor off the contact it was on.
        pou.Position(pou.Rungs.Items(0), nullptr);
        QCOMPARE(pou.ClPosition, 0);
        QCOMPARE(pou.ReferenceRung(), pou.Rungs.Items(0));
        QVERIFY(!pou.Cursor.FLadderBlock);
    }

    void replaceVariable_data()
    {
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<QStringList>("operands");
        // MOT is replaced wherever it occurs in the text: MOTOR1 becomes PUMPOR1, and the index in
        // ARR[MOT] changes too. As a whole word it must be the entire operand, so the row below
        // changes the third contact alone.
        QTest::newRow("parts") << false << QStringList{"PUMPOR1", "ARR[PUMP]", "PUMP", "Other"};
        QTest::newRow("whole word") << true << QStringList{"MOTOR1", "ARR[MOT]", "PUMP", "Other"};
    }

    void replaceVariable()
    {
        QFETCH(bool, wholeWord);
        QFETCH(QStringList, operands);
        TSearchFixture f;
        TPOULadder &pou = f.Pou("Main");
        TRung *rung = pou.Rungs.Add();
        for (const char *operand : {"MOTOR1", "ARR[MOT]", "MOT", "Other"})
            AddContact(rung->LadderBlocks, operand);
        QList<int> logged;
        pou.SetModified(false);
        pou.ReplaceVariable("MOT", "PUMP", wholeWord, nullptr, rvsLocal,
                            [&](const QString &name, int number) { logged << (name == "Main" ? number : -1); });
        QCOMPARE(Operands(pou), operands);
        // One report for each operand replaced, three or one, each with the number 1 for the first
        // rung. The callback notes -1 if the POU name is wrong, which would show up here.
        QCOMPARE(logged, QList<int>(wholeWord ? 1 : 3, 1));
        QVERIFY(pou.Modified());
        // The replaced text can be longer or shorter, so the rung has to be told to work out the
        // widths of its elements again.
        QVERIFY(rung->FMustRefreshBlocksWidth);
    }

    void replaceAGlobalVariable()
    {
        TSearchFixture f;
        TIECReference *motor = f.Globals.FindVariable("MOTOR_A");
        TPOULadder &plain = f.Pou("Plain");
        TPOULadder &hiding = f.Pou("Hiding", {"MOTOR_A"});
        for (TPOULadder *pou : {&plain, &hiding}) {
            TRung *rung = pou->Rungs.Add();
            AddContact(rung->LadderBlocks, "MOTOR_A");
            AddContact(rung->LadderBlocks, "%ma1");
        }
        // In the first POU both the name and the address %ma1 stand for the global, so both become
        // PUMP. In the second a local has the name, and the POU is left alone entirely, including
        // the operand given as an address.
        for (TPOULadder *pou : {&plain, &hiding})
            pou->ReplaceVariable("MOTOR_A", "PUMP", true, motor, rvsGlobal, {});
        QCOMPARE(Operands(plain), (QStringList{"PUMP", "PUMP"}));
        QCOMPARE(Operands(hiding), (QStringList{"MOTOR_A", "%ma1"}));
        // A global without a name: its empty name is in no operand.
        TRung *rung = plain.Rungs.Items(0);
        AddContact(rung->LadderBlocks, "Valve");
        plain.SetModified(false);
        // Parts are asked for on purpose: to Qt an empty string is contained in any text, so a
        // plain partial replacement would alter all three operands.
        plain.ReplaceVariable(QString(), "X", false, f.Nameless, rvsGlobal, {});
        QCOMPARE(Operands(plain), (QStringList{"PUMP", "PUMP", "Valve"}));
        QVERIFY(!plain.Modified());
    }

    void replaceContactStyle_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("flagOn");
        QTest::addColumn<int>("expected");
        QTest::newRow("open to closed") << int(csOpenContact) << true << int(csClosedContact);
        QTest::newRow("open stays") << int(csOpenContact) << false << int(csOpenContact);
        QTest::newRow("closed to open") << int(csClosedContact) << true << int(csOpenContact);
        QTest::newRow("positive to negative")
            << int(csPositiveTransitionContact) << true << int(csNegativeTransitionContact);
        QTest::newRow("negative to positive")
            << int(csNegativeTransitionContact) << true << int(csPositiveTransitionContact);
        QTest::newRow("negative stays") << int(csNegativeTransitionContact) << false
                                        << int(csNegativeTransitionContact);
    }

    // Each style turns by its own flag; the log hears of every matching
    // contact, also one that kept its style.
    void replaceContactStyle()
    {
        QFETCH(int, style);
        QFETCH(bool, flagOn);
        QFETCH(int, expected);
        TSearchFixture f;
        TPOULadder &pou = f.Pou("Main");
        TRung *rung = pou.Rungs.Add();
        // Given by address while the replacement asks for motor_a, so the contact is matched
        // through the global variable and not by its text.
        TLadderContact *contact = AddContact(rung->LadderBlocks, "%MA1", TIECContactStyle(style));
        TLadderContact *other = AddContact(rung->LadderBlocks, "Other", TIECContactStyle(style));
        // Uses the same variable but has no contact style, so it must not be reported; the log
        // count of 1 depends on that.
        AddCoil(rung->LadderBlocks, "MOTOR_A");
        TContactStyleSwaps swaps;
        // Indexed by the style itself, so the order of the pointers has to follow the values of
        // the enumeration: open, closed, positive, negative. Reordering either one would set the
        // flag of another style.
        bool *flags[] = {&swaps.OpenToClosed, &swaps.ClosedToOpen, &swaps.PositiveToNegative,
                         &swaps.NegativeToPositive};
        *flags[style] = flagOn;
        int logged = 0;
        pou.ReplaceContactStyle("motor_a", swaps, f.Globals.FindVariable("MOTOR_A"), rvsGlobal,
                                [&](const QString &, int) { ++logged; });
        QCOMPARE(int(contact->ContactStyle), expected);
        QCOMPARE(int(other->ContactStyle), style);
        QCOMPARE(logged, 1);
        // A local of that name keeps the global variable out of the POU.
        TPOULadder &hiding = f.Pou("Hiding", {"MOTOR_A"});
        TLadderContact *hidden = AddContact(hiding.Rungs.Add()->LadderBlocks, "MOTOR_A", TIECContactStyle(style));
        hiding.ReplaceContactStyle("MOTOR_A", TContactStyleSwaps(), nullptr, rvsGlobal, {});
        QCOMPARE(int(hidden->ContactStyle), style);
    }
};

// Runs the tests with a core application and no user interface, which is enough because the editor
// pages are replaced by recording classes. The moc include after it is needed as the test class is
// declared in a source file.
QTEST_GUILESS_MAIN(TstPouLadder)
#include "tst_pouladder.moc"
