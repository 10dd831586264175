// Searching the project's ladder POUs, the replace requests with their log,
// the checks of the search dialog's entries and the cross reference of the
// global variables, without windows.
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/iec/IECDataTypes.h"
#include "model/services/CurrentController.h"
#include "model/task/Task.h"
#include "model/task/Tasks.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/ProjectFile.h"
#include "shell/search/CrossReference.h"
#include "shell/search/OccurrencesLog.h"
#include "shell/search/ReplaceRequests.h"
#include "shell/search/SearchInput.h"
#include "support/ExampleLadder.h"
#include "support/IECTypes.h"
#include "support/LadderBuild.h"
#include "support/SampleProject.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace K7Test;

namespace {

// Editor pages that only record: the last one opened or shown is active.
class TActivePages : public ILadderWindows {
public:
    // Bar is a real member because VerticalScrollBar hands out a reference, which has to stay
    // valid as long as the view does. The other overrides do nothing or answer false, so tests can
    // tell views apart by address alone.
    struct TView : ILadderEditorView {
        TLadderScrollBar Bar;
        bool IsPageActive(TPouVariablesPage) const override { return false; }
        void ShowVariables(TPouVariablesPage) override {}
        void SetCaption(const QString &) override {}
        TLadderScrollBar &VerticalScrollBar() override { return Bar; }
        void ShowFBVariables() override {}
    };

    // The constructor registers this object as the ladder windows and the destructor sets them
    // back to null, so no pointer to a dead stack object stays behind. Tests declare it after the
    // example project, so it is destroyed before that project.
    TActivePages() { SetLadderWindows(this); }
    ~TActivePages() override { SetLadderWindows(nullptr); }
    // A new page becomes the active one at once. The view belongs to Open; the caller gets a plain
    // pointer, which stays valid when the vector grows because each view is allocated on its own.
    ILadderEditorView *CreateTab(TPOULadder &) override
    {
        Open.push_back(std::make_unique<TView>());
        return Active = Open.back().get();
    }
    void ShowTabForm(ILadderEditorView &view) override { Active = &view; }
    // Active is cleared before the view is erased, so it does not point to a deleted page. No
    // other page takes its place: after closing the active one, ActiveView answers null until a
    // page is opened or shown.
    void CloseTabForm(ILadderEditorView &view) override
    {
        if (Active == &view)
            Active = nullptr;
        // Pages are matched by address. The erase destroys the view, so the reference passed in is
        // dangling once this method returns.
        std::erase_if(Open, [&](const auto &open) { return open.get() == &view; });
    }
    ILadderEditorView *ActiveView() const override { return Active; }

    std::vector<std::unique_ptr<TView>> Open;
    // Points into Open without owning, and is null when no page is in front. One test sets it to
    // null directly to stand for a project with no active ladder editor.
    ILadderEditorView *Active = nullptr;
};

// Where the project search stands: "controller/POU rung.element".
QString Found(const TProject &project)
{
    // A dynamic_cast of a null pointer gives null, so a project that has not searched yet and one
    // that stands in another kind of POU both end as "none".
    const auto *pou = dynamic_cast<const TPOULadder *>(project.PouSearched);
    if (!pou || !pou->FoundRung())
        return QStringLiteral("none");
    // Both indexes count from zero: "Program0 0.2" is the third element of the first rung. The
    // cross reference and the occurrences log count rungs from one instead.
    const int rung = pou->Rungs.IndexOf(pou->FoundRung());
    return project.ControllerSearched->Name() + '/' + pou->Name() + ' ' + QString::number(rung) + '.' +
           QString::number(pou->FoundRung()->LadderBlocks.IndexOf(pou->FoundBlock()));
}

// Returns the first ladder POU of the program kind in list order, passing over other languages and
// kinds. It returns null when there is none, and the tests use the result unchecked, so they need
// a controller that has such a program.
TPOULadder *ProgramOf(const TController &controller)
{
    const TApp &app = *controller.App();
    for (int i = 0; i < app.GetPOUCount(); ++i)
        if (auto *pou = dynamic_cast<TPOULadder *>(app.GetItem(i)); pou && pou->Kind() == kinProgram)
            return pou;
    return nullptr;
}

// A copy of the shipped sample project, opened.
struct TOpenSample {
    // The order of these members matters. Scope takes Dialogs, so it must come after it, and
    // Project comes after Dir and Scope, so it is destroyed while the folder and the scripted
    // dialogs still exist.
    TRecordedMessages Messages;
    TScriptedDialogs Dialogs;
    TDialogsScope Scope{Dialogs};
    QTemporaryDir Dir;
    std::unique_ptr<TProject> Project = std::make_unique<TProject>();
    // Stays null when the project could not be opened, since a constructor has no result to
    // return. Each test that uses the sample checks this first, before it dereferences the
    // pointer.
    TController *Controller = nullptr;

    TOpenSample()
    {
        SetGlobalHardware(&ShippedCatalog());
        const QString file = Dir.filePath(QStringLiteral("sample.qrj"));
        // The tests add tasks, variables and rungs, so they work on a copy in a temporary folder
        // and the shipped example is not the file that is open.
        QFile::copy(QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj"), file);
        // QFile::copy also copies the permissions, so a sample from a read-only source tree would
        // give a read-only copy. Setting them explicitly makes the copy writable either way.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        Project->FileName = file;
        if (TProjectFile(*Project).OpenProject())
            Controller = Project->Controllers()[0];
    }
};

// The places of the variable of that name or direct address, each as
// "component|position 1|position 2|position 3|operand".
QStringList Places(const std::vector<TCrossRefVariable> &rows, const QString &variable)
{
    QStringList places;
    // The comparison is exact and respects case, so "%mw10" would find nothing here. An empty
    // argument would match every row that lacks a name or an address.
    for (const TCrossRefVariable &row : rows)
        if (row.Name == variable || row.IECAddress == variable)
            for (const TCrossRefPlace &p : row.Places)
                places << QStringList{p.Component, p.Position1, p.Position2, p.Position3, p.Name}.join('|');
    return places;
}

QStringList Names(const std::vector<TCrossRefVariable> &rows)
{
    QStringList names;
    // An address used without a declared variable has no name, so its address stands in for it.
    // That is how "%MX4" can appear in a list of names.
    for (const TCrossRefVariable &row : rows)
        names << (row.Name.isEmpty() ? row.IECAddress : row.Name);
    return names;
}

} // namespace

// Each test that needs a project builds its own, so the tests share no fixture and can run alone
// or in another order.
class TestSearch : public QObject {
    Q_OBJECT

private slots:
    // An empty refusal means the entry is accepted. The last column is the text handed back for
    // the search, which is expected for refused entries too.
    void searchInput_data()
    {
        QTest::addColumn<int>("what");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("searched");
        const QString text = "Type text to find";
        const QString hex = "Allowed addresses between 0 and FFFF";
        const QString decimal = "Allowed addresses between 0 and 65535";
        QTest::newRow("variable: empty") << int(wafVariable) << "" << false << text << "";
        QTest::newRow("block: empty") << int(wafBlock) << "" << false << text << "";
        QTest::newRow("instance: empty") << int(wafBlockInstance) << "" << false << text << "";
        QTest::newRow("jump: empty finds any") << int(wafJump) << "" << false << ""
                                               << "";
        QTest::newRow("call: empty finds any") << int(wafCall) << "" << false << ""
                                               << "";
        QTest::newRow("address 1A2") << int(wafAddress) << "1A2" << false << ""
                                     << "1A2";
        // FFFF is the last address allowed. The lower case entry shows that hex digits are
        // accepted in either case and that the text comes back as typed, not normalised.
        QTest::newRow("address FFFF") << int(wafAddress) << "ffff" << true << ""
                                      << "ffff";
        // This row and the next lie just outside the range on each side: hex 10000 is 65536, one
        // more than FFFF.
        QTest::newRow("address -1") << int(wafAddress) << "-1" << false << hex << "-1";
        QTest::newRow("address 10000") << int(wafAddress) << "10000" << false << hex << "10000";
        QTest::newRow("address zz") << int(wafAddress) << "zz" << false << hex << "zz";
        // "zz" is no number either, yet the refusal is about the controller. The row therefore
        // fixes the order of the checks: the missing controller is reported before the address is
        // looked at.
        QTest::newRow("Modbus in all controllers")
            << int(wafModbus) << "zz" << true << "Specify a controller for the search."
            << "zz";
        // The Modbus rows run with a null global data block, so these refusals have to come from
        // the text alone, before an address is looked up.
        QTest::newRow("Modbus 65536") << int(wafModbus) << "65536" << false << decimal << "65536";
        QTest::newRow("Modbus zz") << int(wafModbus) << "zz" << false << decimal << "zz";
        QTest::newRow("Modbus -1") << int(wafModbus) << "-1" << false << decimal << "-1";
    }

    void searchInput()
    {
        QFETCH(int, what);
        QFETCH(QString, text);
        QFETCH(bool, all);
        QFETCH(QString, refusal);
        QFETCH(QString, searched);
        QString searchText;
        // The refusal is the return value and the search text comes back through the last
        // argument, so both are compared.
        QCOMPARE(CheckSearchInput({text, TWhatToFind(what), all}, nullptr, searchText), refusal);
        QCOMPARE(searchText, searched);
    }

    // A Modbus address becomes the decimal physical address; one that no
    // global variable has is refused.
    void modbusAddressBecomesPhysical()
    {
        TExampleLadder example;
        TGlobalDataBlock *globals = example.Project->Controllers()[0]->GlobalDB();
        int modbus = 0;
        // Takes the first Modbus address that maps to a physical one; a negative result means
        // unmapped. The loop stops at 65535 without testing it, and the check after it fails if
        // nothing was found by then.
        while (modbus < 65535 && globals->ModbusToPhisicalAdd(modbus) < 0)
            ++modbus;
        QVERIFY(modbus < 65535);
        QString searchText;
        QVERIFY(CheckSearchInput({QString::number(modbus), wafModbus, false}, globals, searchText).isEmpty());
        QCOMPARE(searchText, QString::number(globals->ModbusToPhisicalAdd(modbus)));
        // 65535 is still within the allowed range, so this refusal comes from the lookup in the
        // global variables and not from the range check.
        QCOMPARE(CheckSearchInput({"65535", wafModbus, false}, globals, searchText),
                 QStringLiteral("Modbus Address not found in global variables"));
    }

    // The walk goes through the POUs of every controller in order and stops
    // after the last controller of the search.
    void projectSearchWalksTheControllers()
    {
        TExampleLadder example;
        TActivePages pages;
        TProject &project = *example.Project;
        TController *first = project.Controllers()[0];
        const QString c1 = first->Name() + "/Program0 ";
        const QString c2 = project.Controllers()[1]->Name() + "/Program0 ";
        QStringList found;
        // Six places are expected. The limit of nine ends a walk that would start over from the
        // beginning, so such an error shows as a list that is too long instead of a test that
        // hangs.
        for (bool more = project.Search(nullptr, "running", true, wefAllFiles, wafVariable); more && found.size() < 9;
             more = project.SearchNext())
            found << Found(project);
        QCOMPARE(found, (QStringList{c1 + "0.2", c1 + "1.0", c1 + "2.0", c2 + "0.2", c2 + "1.0", c2 + "2.0"}));
        found.clear();
        // The controller given as the first argument bounds the walk even with the scope of all
        // files: the same three places of the first controller are found and the second one is not
        // entered.
        for (bool more = project.Search(first, "running", true, wefAllFiles, wafVariable); more && found.size() < 9;
             more = project.SearchNext())
            found << Found(project);
        QCOMPARE(found, (QStringList{c1 + "0.2", c1 + "1.0", c1 + "2.0"}));
        // Nothing found: the dialog says so.
        QVERIFY(!project.Search(nullptr, "nothing", true, wefAllFiles, wafVariable));
    }

    void projectSearchScopes()
    {
        TExampleLadder example;
        TActivePages pages;
        TProject &project = *example.Project;
        // No ladder page is open yet, so the scope of open files is empty and a name that the
        // project does contain is not found.
        QVERIFY(!project.Search(nullptr, "running", true, wefOpenFile, wafVariable));
        TPOULadder *second = ProgramOf(*project.Controllers()[1]);
        second->Show();
        // The first controller's program also uses this variable and comes earlier in the walk,
        // but it is not open, so the search has to pass over it.
        QVERIFY(project.Search(nullptr, "running", true, wefOpenFile, wafVariable));
        QCOMPARE(project.PouSearched, second);
        example.Program->Show();
        // Both programs are open by now. The scope of the current file picks the one shown last.
        QVERIFY(project.Search(nullptr, "running", true, wefCurrentFile, wafVariable));
        QCOMPARE(project.PouSearched, example.Program);
        // Without an active ladder editor, Search Next does nothing.
        pages.Active = nullptr;
        // The result is still true although no step was made, so true does not prove a new match.
        // The unchanged POU shows that the search stayed where it was.
        QVERIFY(project.SearchNext());
        QCOMPARE(project.PouSearched, example.Program);
    }

    // Two rungs of one POU and one of another: two POU entries, the first
    // with two lines.
    void replaceLogsEveryChangedRung()
    {
        TExampleLadder example;
        TController *controller = example.Project->Controllers()[0];
        AddContact(example.Program->Rungs.Items(2)->LadderBlocks, "%MX1");
        TOccurrencesLog log;
        // An entry from an earlier request. The count of two further down proves that an accepted
        // request empties the log before it writes its own entries.
        log.Log("Stale", 9);
        // The true at the end lets the request reach beyond a single POU. With false, as in the
        // local scope below, it needs a POU editor, and the null before it says there is none.
        const TReplaceScope scope{example.Project.get(), controller, nullptr, true};
        // The old name is given in lower case and still matches %MX1. Running is a variable of the
        // controller, so no warning is shown.
        QVERIFY(ReplaceVariableRequest(scope, "%mx1", "Running", true, log).isEmpty());
        QVERIFY(example.Dialogs.Shown.empty());
        QCOMPARE(int(log.Entries().size()), 2);
        QCOMPARE(log.Entries()[0].Pou, QStringLiteral("Program0"));
        QCOMPARE(log.Entries()[0].Lines, (QStringList{"Line 1", "Line 3"}));
        QCOMPARE(log.Entries()[1].Lines, QStringList{"Line 1"});
        QCOMPARE(static_cast<TLadderSimpleBlock *>(example.Program->Rungs.Items(0)->LadderBlocks.Items(0))->Variable,
                 QStringLiteral("Running"));
        // Local scope without a POU editor in front changes nothing.
        const TReplaceScope local{example.Project.get(), controller, nullptr, false};
        // An empty result means only that the entries were not refused, not that something was
        // replaced. The log is emptied all the same, so the two entries from the request above are
        // gone.
        QVERIFY(ReplaceVariableRequest(local, "Start", "Go", true, log).isEmpty());
        QVERIFY(log.Entries().empty());
        QVERIFY(ReplaceContactStyleRequest(local, "Start", {}, log).isEmpty());
        QVERIFY(log.Entries().empty());
    }

    // A whole name that is no variable of the controller is replaced only
    // when the user says so after the warning; a part of a name (whole word
    // off) is no name and is not questioned.
    void replaceByAnUnknownNameWarns_data()
    {
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("no") << true << int(TModalResult::mrNo) << false;
        QTest::newRow("yes") << true << int(TModalResult::mrYes) << true;
        // The prepared answer is No, yet the text is replaced: without whole words no question is
        // asked, so the answer is not used.
        QTest::newRow("part of a name") << false << int(TModalResult::mrNo) << true;
    }
    void replaceByAnUnknownNameWarns()
    {
        QFETCH(bool, wholeWord);
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        TExampleLadder example;
        TController *controller = example.Project->Controllers()[0];
        // The answer has to be queued before the request, because the warning is shown and
        // answered inside that call.
        example.Dialogs.Answer(TModalResult(answer));
        TOccurrencesLog log;
        const TReplaceScope scope{example.Project.get(), controller, nullptr, true};
        QVERIFY(ReplaceVariableRequest(scope, "%MX1", "RunFlag", wholeWord, log).isEmpty());
        // The complete list of shown texts is compared, so a second question or a differently
        // worded one fails as well.
        QCOMPARE(example.Dialogs.Texts(),
                 wholeWord ? QStringList{"RunFlag is not a variable of Controller1: the uses replaced would name "
                                         "nothing. Replace anyway?"}
                           : QStringList());
        QCOMPARE(log.Entries().empty(), !replaced);
        QCOMPARE(static_cast<TLadderSimpleBlock *>(example.Program->Rungs.Items(0)->LadderBlocks.Items(0))->Variable,
                 replaced ? QStringLiteral("RunFlag") : QStringLiteral("%MX1"));
    }

    void replaceRefusals()
    {
        TOccurrencesLog log;
        log.Log("Kept", 1);
        // This scope names no project and no controller, so the empty entries must be refused
        // before the scope is used.
        const TReplaceScope scope;
        QCOMPARE(ReplaceVariableRequest(scope, "", "B", true, log), QStringLiteral("Inform an actual variable value"));
        QCOMPARE(ReplaceVariableRequest(scope, "A", "", true, log), QStringLiteral("Inform a new variable value"));
        QCOMPARE(ReplaceContactStyleRequest(scope, "", {}, log),
                 QStringLiteral("Inform the name or IEC address of the variable"));
        // Unlike an accepted request, a refused one leaves the log as it was, so the entry made at
        // the start is still there.
        QCOMPARE(int(log.Entries().size()), 1);
    }

    // Over the shipped sample with an event task added: every kind of
    // place under its variable.
    void crossReferenceOfTheSample()
    {
        TOpenSample sample;
        QVERIFY(sample.Controller);
        // The task's trigger is a bare address, which gives the cross reference a place outside
        // ladder, screens and recipes.
        TTask *task = sample.Controller->Tasks()->Add();
        task->SetName("Alarm");
        task->TaskType = ttPreemptive;
        task->TriggerType = TriggerEvent;
        task->SetTriggerValue("%MX7");
        // An empty filter asks for the full list.
        const std::vector<TCrossRefVariable> rows = CollectCrossReference(*sample.Controller, {});
        // Rungs count from one here. An operand of a function block is shown as block type and
        // pin, such as TON.IN, while contacts and coils are shown by their kind alone.
        QCOMPARE(Places(rows, "Running"), (QStringList{"LADDER|POU: Program0|Rung: 1|COIL|Running",
                                                       "LADDER|POU: Program0|Rung: 2|TON.IN|Running",
                                                       "LADDER|POU: Program0|Rung: 3|CONTACT|Running"}));
        const QStringList speed = Places(rows, "Speed");
        // A failed check leaves the test, so the two indexed reads below are reached only with two
        // places present. The message lists what was found instead.
        QVERIFY2(speed.size() == 2, qPrintable(speed.join(", ")));
        QVERIFY(speed[0].startsWith("HMI|Screen0|") && speed[0].endsWith("|Variable|Speed"));
        QVERIFY(speed[1].startsWith("ACCESS PATH|") && speed[1].endsWith("|Initial Variable|Speed"));
        QCOMPARE(Places(rows, "%MW10"), QStringList{"RECIPES|Recipe 1|Initial Variable||%MW10"});
        QCOMPARE(Places(rows, "%MW20"), QStringList{"RECIPES|Recipe 1|Final Variable||%MW20"});
        QCOMPARE(Places(rows, "%MX7"), QStringList{"TASKS|Task Alarm|Task Trigger Event||%MX7"});
        // The loop would pass without a matching row, but the places compared for Running above
        // already prove that there is one.
        for (const TCrossRefVariable &row : rows)
            if (row.Name == "Running")
                QCOMPARE(row.DataType, QStringLiteral("BOOL"));
    }

    void crossReferenceFilters()
    {
        TOpenSample sample;
        QVERIFY(sample.Controller);
        TPOULadder *program = ProgramOf(*sample.Controller);
        TIECDataType *point =
            IECDataTypes().Add("XREFPOINT", dtkUserDefined, "App", scApplication, nullptr, QString(), 0);
        point->AddMember("X", IECDataTypes().Find("INT"), 0);
        point->AddMember("FLAG", IECDataTypes().Find("BOOL"), 0);
        // The size depends on the members, so it is refreshed after both are added and before a
        // variable of this type is declared.
        point->RefreshSize();
        TIECGlobalVariables &free = *sample.Controller->GlobalDB()->UserArea.FindGlobalVariables("%MA");
        free.Add(GlobalDeclaration(free, "Spot", "XREFPOINT"));
        // The sample already has a global Speed. A local of the same name in the program lets the
        // filters below be tested on a name that exists twice.
        Declare(*program->LocalVariables(), "Speed", "INT");
        // The sample program has three rungs, so this one is reported as "Rung: 4".
        TRung *rung = program->Rungs.Add();
        TLadderContact *member = AddContact(rung->LadderBlocks, "Spot.FLAG");
        TLadderContact *local = AddContact(rung->LadderBlocks, "Speed");

        // A member sits under its variable; the local is a use of the
        // global of its name in the full list.
        std::vector<TCrossRefVariable> rows = CollectCrossReference(*sample.Controller, {});
        QCOMPARE(Places(rows, "Spot"), QStringList{"LADDER|POU: Program0|Rung: 4|CONTACT|Spot.FLAG"});
        QVERIFY(Places(rows, "Speed").contains("LADDER|POU: Program0|Rung: 4|CONTACT|Speed"));

        TCrossRefFilter filter;
        filter.filterStyle = crfsAddress;
        // Speed lies at %MW5. The lower case value shows that the address filter ignores case, as
        // the name filter does with "RUNNING" below.
        filter.filterValue = "%mw5";
        QCOMPARE(Names(CollectCrossReference(*sample.Controller, filter)), QStringList{"Speed"});
        filter.filterStyle = crfsName;
        filter.filterValue = "RUNNING";
        QCOMPARE(Names(CollectCrossReference(*sample.Controller, filter)), QStringList{"Running"});
        filter.filterStyle = crfsDataType;
        // The filter compares the type of the variable itself: Spot is an XREFPOINT, even though
        // the member used in the ladder is a BOOL.
        filter.filterValue = "XREFPOINT";
        QCOMPARE(Names(CollectCrossReference(*sample.Controller, filter)), QStringList{"Spot"});

        // One element: its globals, not a local named like one.
        filter.filterStyle = crfsLadderBlock;
        // The contact holds "Spot.FLAG", and the filter leads from that member to the variable
        // that contains it.
        filter.ladderBlock = TLadderPlace::Of(*program, rung, member);
        QCOMPARE(Names(CollectCrossReference(*sample.Controller, filter)), QStringList{"Spot"});
        filter.ladderBlock = TLadderPlace::Of(*program, rung, local);
        // The full list above counts this contact as a use of the global Speed, but asked about
        // the single element, the local hides the global and no row is left.
        QVERIFY(CollectCrossReference(*sample.Controller, filter).empty());
        // One block can give several rows: the first block of the second rung uses Running and the
        // bare address %MX4.
        filter.ladderBlock =
            TLadderPlace::Of(*program, program->Rungs.Items(1), program->Rungs.Items(1)->GetFirstBlock());
        QCOMPARE(Names(CollectCrossReference(*sample.Controller, filter)), (QStringList{"Running", "%MX4"}));
    }

    // A place is looked up again: gone or changed, it is not found.
    void ladderPlacesAreLookedUpAgain()
    {
        TOpenSample sample;
        QVERIFY(sample.Controller);
        TPOULadder *program = ProgramOf(*sample.Controller);
        TRung *rung = program->Rungs.Items(0);
        // The third element of the first rung is the coil of Running. The place is kept as a
        // description to be resolved later, not as a pointer to the element.
        const TLadderPlace place = TLadderPlace::Of(*program, rung, rung->LadderBlocks.Items(2));
        TPOULadder *pou = nullptr;
        TRung *foundRung = nullptr;
        TLadderBlock *element = nullptr;
        // The POU, rung and element come back through the arguments. The operand at the end is
        // optional and must match what the element holds now.
        QVERIFY(FindLadderPlace(*sample.Project, place, pou, foundRung, element, "Running"));
        QCOMPARE(element, rung->LadderBlocks.Items(2));
        // The position still exists, but its operand is not the one asked for, so an element that
        // was changed meanwhile is not taken for the old one.
        QVERIFY(!FindLadderPlace(*sample.Project, place, pou, foundRung, element, "Other"));
        TLadderPlace gone = place;
        // Rungs count from zero in a place, so the count is the first index past the end, as if
        // the last rungs had been deleted.
        gone.Rung = program->Rungs.Count();
        QVERIFY(!FindLadderPlace(*sample.Project, gone, pou, foundRung, element));
        // Starting again from the valid place makes the POU name the only thing wrong in the last
        // lookup.
        gone = place;
        gone.Pou = "Deleted";
        QVERIFY(!FindLadderPlace(*sample.Project, gone, pou, foundRung, element));
    }
};

// This main creates a QCoreApplication, which cannot show widgets. That is why editor pages and
// dialogs are replaced by objects that record or answer.
QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
