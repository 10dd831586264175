// The ladder POU: its documents in the archive, its editor page through the
// windows interface, scrolling bookkeeping and instances of pasted rungs.

#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/pou/POULadder.h"
#include "model/archive/Archive.h"
#include "model/archive/SaveState.h"
#include "model/controller/Controller.h"
#include "support/LadderBuild.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace K7Test;

namespace {

class TRecordingView : public ILadderEditorView {
public:
    explicit TRecordingView(TPOULadder &pou) : Pou(pou) {}
    TPOULadder &Pou;
    QString Caption;
    TLadderScrollBar Bar;
    int FBRefreshes = 0;
    bool IsPageActive(TPouVariablesPage) const override { return false; }
    void ShowVariables(TPouVariablesPage) override {}
    void SetCaption(const QString &caption) override { Caption = caption; }
    TLadderScrollBar &VerticalScrollBar() override { return Bar; }
    void ShowFBVariables() override { ++FBRefreshes; }
};

class TRecordingWindows : public ILadderWindows {
public:
    TRecordingWindows() { SetLadderWindows(this); }
    ~TRecordingWindows() override { SetLadderWindows(nullptr); }
    std::vector<std::unique_ptr<TRecordingView>> Open;
    int Created = 0;
    int Shown = 0;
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
        RungsSeenOnClose = recording.Pou.Rungs.Count();
        std::erase_if(Open, [&](const auto &open) { return open.get() == &view; });
    }
};

class TRecordingController : public TController {
public:
    QStringList Deleted;
    void DeleteEntryAtNextSave(const QString &entryName) override { Deleted << entryName; }
};

TLadderFunctionBlock *AddTimer(TRung &rung, const QString &instance, int index)
{
    auto *fb = static_cast<TLadderFunctionBlock *>(rung.LadderBlocks.Add(lbsFunctionBlock));
    fb->Name = "TON";
    fb->InstanceName = instance;
    fb->InstanceIndex = index;
    fb->Guid = QString(32, QChar('A' + index));
    fb->Connectors.Add("IN", "X", dirIn);
    return fb;
}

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

} // namespace

class TstPouLadder : public QObject {
    Q_OBJECT

    // What the readings report.
    TSaveState FRead;

private slots:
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
        pou.GetAsXmlStream(QString(), entry, archive, prefix, {});
        QVERIFY(!pou.Modified());
        QCOMPARE(pou.SerializedFileName(), entry);
        const QByteArray pouDocument = Entry(archive, entry);
        const QByteArray codeDocument = Entry(archive, prefix + ".code.xml");
        QVERIFY(pouDocument.contains("<code_reference>PLC1.pous.programs.Main.code.xml</code_reference>"));
        QVERIFY(pouDocument.contains("<language>1</language>"));
        archive.CloseArchive();

        archive.OpenArchive();
        TPOULadder read(kinProgram, &controller, "New", ownUser);
        read.SetFromXmlStream(QString(), entry, archive, prefix, FRead);
        QCOMPARE(read.Name(), QStringLiteral("Main"));
        QCOMPARE(read.Guid(), pou.Guid());
        QVERIFY(read.HadGuidOnOpenning());
        QVERIFY(!read.Modified());
        QCOMPARE(read.Rungs.Count(), 2);
        QCOMPARE(read.CurrentRung(), read.Rungs.Items(0));
        QCOMPARE(read.ReferenceRung(), read.Rungs.Items(0));
        QCOMPARE(read.Cursor.FRightLadderBlock, read.Rungs.Items(0)->LadderBlocks.Items(0));
        archive.CloseArchive();

        TArchive second;
        second.SetFileName(dir.filePath("q.qrj"));
        second.CreateArchive();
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
        archive.SaveXml(QByteArray("<pou><name>P</name><kind>2</kind><owner>0</owner></pou>"), "C.P.xml");
        archive.SaveXml(QByteArray("<pou><name>Q</name><kind>0</kind><owner>1</owner></pou>"), "C.Q.xml");
        TRecordedMessages messages;
        TPOULadder pou(kinProgram, nullptr, "X", ownUser);
        pou.SetFromXmlStream(QString(), "C.P.xml", archive, "C.P", FRead);
        QCOMPARE(pou.Owner(), ownSystem);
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
        archive.SaveXml(QByteArray("<rungs/>"), "C.pous.programs.P.xml");
        TRecordedMessages messages;
        TPOULadder pou(kinProgram, nullptr, "P", ownUser);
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
        pou.GetAsXmlStream(QString(), "C.pous.programs.Main.xml", archive, "C.pous.programs.Main", {});
        pou.SetForDeletion();
        QVERIFY(controller.Deleted.contains("C.pous.programs.Main.code.xml"));
        QCOMPARE(controller.Deleted.last(), QStringLiteral("C.pous.programs.Main.xml"));
        archive.CloseArchive();
    }

    void showAndHidePages()
    {
        TRecordingWindows windows;
        {
            TPOULadder pou(kinProgram, nullptr, "Main", ownUser);
            FillPou(pou);
            pou.Show();
            pou.Show();
            QCOMPARE(windows.Created, 1);
            QCOMPARE(windows.Shown, 1);
            QCOMPARE(windows.Open.front()->Caption, QStringLiteral("Main"));
            pou.Hide();
            QVERIFY(windows.Open.empty());
            pou.Show();
            QCOMPARE(windows.Created, 2);
        }
        // Destroying the POU closed its page while the rungs still existed.
        QVERIFY(windows.Open.empty());
        QCOMPARE(windows.RungsSeenOnClose, 2);
    }

    void noWindowWithoutWindowsInterface()
    {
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
        TRung rung;
        AddTimer(rung, "T1", 1);
        AddContact(rung.LadderBlocks, "A");
        AddTimer(rung, "T2", 2);
        pou.CreateFBInstancesOfRung(rung);
        TIECFunctionBlockInstances *instances = pou.FBInstances();
        QCOMPARE(instances->Count(), 2);
        QCOMPARE(instances->GetItem(1)->Name(), QStringLiteral("T2"));
        QCOMPARE(instances->GetItem(1)->FBType, QStringLiteral("TON"));
        QCOMPARE(instances->GetItem(1)->Guid(), QString(32, 'C'));
        QCOMPARE(instances->GetItem(1)->InstanceIndex, 2);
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
        auto *otherCase = AddCoil(rung->LadderBlocks, "motor");
        LinkSeries(exact, longer);
        LinkSeries(longer, otherCase);
        TLadderFunctionBlock *timer = AddTimer(*pou.Rungs.Add(), "T1", 1);
        timer->Connectors.Add("PT", "Motor", dirIn);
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
        QTest::newRow("function: the result pin follows") << int(kinFunction) << false << "Scale"
                                                          << "Old";
        QTest::newRow("function block: the instances follow") << int(kinFunctionBlock) << false << "Old"
                                                              << "Scale";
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
        box->Connectors.Add("Old", "Y", dirOut);
        AddTimer(*pou.Rungs.Add(), "T1", 2);
        pou.FBInstances()->Add("U1", "Old", box->Guid, QString(), 1);
        pou.SetModified(false);
        pou.RenameBlocks(itself ? &pou : &renamed, "Old", "Scale");
        QCOMPARE(box->Name, QStringLiteral("Scale"));
        QCOMPARE(box->Connectors.Items(1)->FParamName, pin);
        QCOMPARE(pou.FBInstances()->GetItem(0)->FBType, fbType);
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
        bar.PixelHeight = 60;
        pou.SetReferenceRung(pou.Rungs.Items(0));
        pou.RefreshHeight();
        QCOMPARE(pou.FHeight, 15);
        QCOMPARE(bar.Max, 15);
        QCOMPARE(bar.PageSize, 6);
        QCOMPARE(bar.Position, 0);

        QCOMPARE(pou.VerticalScroll(7), 7);
        QCOMPARE(pou.ReferenceRung(), pou.Rungs.Items(1));
        QCOMPARE(pou.RlPosition, -2);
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
};

QTEST_GUILESS_MAIN(TstPouLadder)
#include "tst_pouladder.moc"
