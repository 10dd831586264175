// Application: POU names, AddPOU, instance indexes of system function
// blocks and pasted instances, statistics, counters, the online-change
// stream and the application document.

#include "build/result/PouInstanceInfo.h"
#include "model/app/App.h"
#include "model/archive/Archive.h"
#include "model/archive/SaveState.h"
#include "model/iec/IECDataTypes.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/SystemLibraries.h"
#include "model/pou/DataBlockLayout.h"
#include "model/pou/IECParameters.h"
#include "platform/K7Exception.h"
#include "support/TestPou.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace K7Test;

namespace {

// The cast is unchecked, so pass only POUs that were created as TTestPou. The tests need it to
// reach AddBox and Calls, which they use through that type.
TTestPou *Test(TPOU *pou)
{
    return static_cast<TTestPou *>(pou);
}

// The one data block the last build placed a program at.
std::vector<uint32_t> PlacedAtZero(const TPOU &)
{
    // One address means one copy of the data block, so each new local gives exactly one record in
    // the stream.
    return {0};
}

// An archive in a temporary folder, open for writing and reading.
struct TScratchArchive {
    // Dir is declared before Archive and so is destroyed after it: the folder outlives the archive
    // that has its file there.
    QTemporaryDir Dir;
    TArchive Archive;
    TScratchArchive()
    {
        // The archive needs its path before it is created.
        Archive.SetFileName(Dir.filePath(QStringLiteral("p.qrj")));
        Archive.CreateArchive();
    }
};

} // namespace

class TestApp : public QObject {
    Q_OBJECT

    TRecordedMessages FMessages;
    TTestPouFactoryScope FFactory;
    TTestController FController;
    // What the readings report.
    TSaveState FRead;
    // Built anew for each test and declared last, so it is destroyed before the controller it
    // points to.
    std::unique_ptr<TApp> FApp;

    // AddPOU first gives the POU a free name of its own. The block is updated after the renaming,
    // because other POUs place it through Block() and it has to carry the final name. Passing
    // false asks for a new POU and not one about to be loaded; addFunction shows the difference.
    TPOU *Add(TPOUKind kind, const QString &name)
    {
        TPOU *pou = FApp->AddPOU(kind, lagLadder, false);
        pou->SetName(name);
        pou->UpdateAvailableBlock();
        return pou;
    }

private slots:
    void initTestCase()
    {
        // The system libraries are loaded once for the whole run and freed in cleanupTestCase. The
        // tests change the shared block list, so each has to leave it as it found it.
        LoadSystemLibraries(QStringLiteral("K7M"));
        FController.SetName(QStringLiteral("PLC1"));
    }
    void init()
    {
        FApp = std::make_unique<TApp>(&FController);
        // The link goes both ways: the application gets the controller when it is built, and the
        // controller must then be told of each new application.
        FController.Application = FApp.get();
    }
    void cleanup()
    {
        // The controller outlives the application, so its pointer is cleared before the
        // application is destroyed.
        FController.Application = nullptr;
        FApp.reset();
        // The block list is shared by all the tests. Indexes left in it would look taken to the
        // next one.
        AvailableBlocks()->ResetIndexes();
    }
    void cleanupTestCase() { FreeSystemLibraries(); }

    void nextFreeName()
    {
        Add(kinProgram, QStringLiteral("Program1"));
        Add(kinProgram, QStringLiteral("Program3"));
        // The lowest unused number is handed out, not the highest plus one: with 1 and 3 taken,
        // the answer is 2.
        QCOMPARE(FApp->GetNextFreeName(kinProgram), QStringLiteral("Program2"));
        // Item 1 is the POU called Program3 until now. Renaming it takes number 2 and gives number
        // 3 back, hence Program3 below.
        FApp->GetItem(1)->SetName(QStringLiteral("program2")); // names ignore case
        QCOMPARE(FApp->GetNextFreeName(kinProgram), QStringLiteral("Program3"));
        // Numbers are counted for each kind separately, so the programs don't push this one up.
        QCOMPARE(FApp->GetNextFreeName(kinFunctionBlock), QStringLiteral("FunctionBlock1"));
        QCOMPARE(FApp->GetNextFreeName(kinApplication), QStringLiteral("Application1"));
        QCOMPARE(FApp->Find(QStringLiteral("PROGRAM1"), kinProgram), FApp->GetItem(0));
        // The name exists, but as a program; Find with a kind must not return a POU of another
        // kind.
        QVERIFY(!FApp->Find(QStringLiteral("Program1"), kinFunction));
        // There are two POUs, so 2 is the first index past the end. Out of range gives null on
        // both sides.
        QVERIFY(!FApp->GetItem(2));
        QVERIFY(!FApp->GetItem(-1));
    }

    // The look-ups follow renames and deletions, and a freed number is
    // handed out again.
    void namesFollowRenamesAndDeletions()
    {
        TPOU *first = Add(kinProgram, QStringLiteral("Program1"));
        TPOU *second = Add(kinProgram, QStringLiteral("Program2"));
        QCOMPARE(FApp->GetNextFreeName(kinProgram), QStringLiteral("Program3"));
        // The old name must stop resolving at once, and its number 1 becomes the lowest free one
        // although Program2 still exists.
        first->SetName(QStringLiteral("Pump"));
        QVERIFY(!FApp->GetPOU(QStringLiteral("program1")));
        QCOMPARE(FApp->GetPOU(QStringLiteral("PUMP")), first);
        QCOMPARE(FApp->GetNextFreeName(kinProgram), QStringLiteral("Program1"));
        // Two bearers of one name: the first in the application's order.
        first->SetName(QStringLiteral("program2"));
        QCOMPARE(FApp->GetPOU(QStringLiteral("Program2")), first);
        FApp->DeletePOU(first);
        // Deleting the first bearer must uncover the second, so the look-up can't simply drop the
        // name along with the POU.
        QCOMPARE(FApp->GetPOU(QStringLiteral("Program2")), second);
        FApp->DeletePOU(second);
        QVERIFY(!FApp->GetPOU(QStringLiteral("Program2")));
        QCOMPARE(FApp->GetNextFreeName(kinProgram), QStringLiteral("Program1"));
    }

    void addFunction()
    {
        TPOU *function = FApp->AddPOU(kinFunction, lagLadder, false);
        QCOMPARE(function->Name(), QStringLiteral("Function1"));
        QCOMPARE(function->Owner(), ownUser);
        QCOMPARE(function->Guid().size(), 32);
        // A new function starts with one output parameter that bears its own name: this is its
        // result.
        QCOMPARE(function->Parameters()->Count(), 1);
        const TIECParameter *result = function->Parameters()->GetItem(0);
        QCOMPARE(result->Name(), QStringLiteral("Function1"));
        QCOMPARE(result->Direction, dirOut);
        QCOMPARE(function->Block()->Name, QStringLiteral("Function1"));
        QCOMPARE(function->Block()->LocationName, QStringLiteral("Application"));
        QCOMPARE(function->Block()->GetParamTypeCount(dirOut), 1);
        QVERIFY(FApp->Modified());

        // With true the POU is about to be filled from a document. It still gets a name and
        // number, but no result parameter.
        TPOU *loaded = FApp->AddPOU(kinFunction, lagLadder, true);
        QCOMPARE(loaded->Name(), QStringLiteral("Function2"));
        QCOMPARE(loaded->Parameters()->Count(), 0);

        // Counted while the block of the second function is still in the list, so deleting the POU
        // must lower the count by exactly one.
        const int blocks = AvailableBlocks()->Count();
        FApp->DeletePOU(loaded);
        QCOMPARE(FApp->GetPOUCount(), 1);
        QCOMPARE(AvailableBlocks()->Count(), blocks - 1);
    }

    void nextFreeFunctionBlockInstance()
    {
        // The last two arguments are the id of the limit and the number of instances it allows,
        // here 4. Blocks with the same id share a limit, as statistics shows.
        TAvailableBlock *block = AddSystemBlock(QStringLiteral("NFB"), 62, 4);
        TTestPou *program = Test(Add(kinProgram, QStringLiteral("Main")));
        program->AddBox(block, 1);
        program->AddBox(block, 3);
        // Indexes 1 and 3 are in use, so the gap at 2 is offered before 4.
        QCOMPARE(FApp->NextFreeFunctionBlockInstance(block), 2);

        // A user function block with two instances inside, used once: the
        // positions 2 and 4 hold them.
        TTestPou *fb = Test(Add(kinFunctionBlock, QStringLiteral("Pair")));
        fb->AddBox(block, 1);
        fb->AddBox(block, 2);
        program->AddBox(fb->Block(), 0);
        QCOMPARE(FApp->NextFreeFunctionBlockInstance(block), 2);
        program->AddBox(fb->Block(), 0);
        QCOMPARE(FApp->NextFreeFunctionBlockInstance(block), -1);
        // Cleanup only resets indexes and doesn't remove blocks, so a test that adds a system
        // block has to delete it. Delete takes a position, which Find supplies.
        AvailableBlocks()->Delete(AvailableBlocks()->Find(block));
    }

    void nextFreeInstanceBeyondFirstThousand()
    {
        // Indexes above 1024 are as taken as the ones below.
        TAvailableBlock *block = AddSystemBlock(QStringLiteral("BIGFB"), 63, 1026);
        TTestPou *program = Test(Add(kinProgram, QStringLiteral("Main")));
        // Takes every index up to the limit except 1025, so the only right answer lies above 1024.
        for (int index = 1; index <= 1026; ++index)
            if (index != 1025)
                program->AddBox(block, index);
        QCOMPARE(FApp->NextFreeFunctionBlockInstance(block), 1025);
        program->AddBox(block, 1025);
        QCOMPARE(FApp->NextFreeFunctionBlockInstance(block), -1);

        // A block without limit still ends with the map.
        block->FMaximum = -1;
        // With the limit of 1026 the same program had no room left. A maximum of -1 lifts the
        // limit, and the next index after the 1026 taken ones is 1027.
        QCOMPARE(FApp->NextFreeFunctionBlockInstance(block), 1027);
        AvailableBlocks()->Delete(AvailableBlocks()->Find(block));
    }

    void adjustPastedInstance()
    {
        TAvailableBlock *ton = AvailableBlocks()->Find(QStringLiteral("TON"));
        QVERIFY(ton);
        TTestPou *program = Test(Add(kinProgram, QStringLiteral("Main")));
        program->AddBox(ton, 3, QStringLiteral("TON_3"));
        program->AddBox(ton, 1, QStringLiteral("TON_1"));
        QString name = QStringLiteral("TON_3");
        int index = 3;
        // Name and index go in as the pasted box had them and come back changed if they clash.
        // TON_3 and index 3 are both taken and 1 is in use as well, so both fall into the gap at
        // 2.
        QVERIFY(FApp->AdjustPastedFBProperties(ton, loSystem, program, name, index));
        QCOMPARE(name, QStringLiteral("TON_2"));
        QCOMPARE(index, 2);

        // A name nobody uses and a free index stay.
        name = QStringLiteral("Timer");
        index = 7;
        QVERIFY(FApp->AdjustPastedFBProperties(ton, loSystem, program, name, index));
        QCOMPARE(name, QStringLiteral("Timer"));
        QCOMPARE(index, 7);

        // A limited system block without room refuses the paste.
        TAvailableBlock *one = AddSystemBlock(QStringLiteral("ONEFB"), 60, 1);
        program->AddBox(one, 1, QStringLiteral("X1"));
        name = QStringLiteral("X1");
        index = 1;
        // The limit is one instance and index 1 is taken, so there is nothing to hand out. The
        // call returns false and leaves the name as it was.
        QVERIFY(!FApp->AdjustPastedFBProperties(one, loSystem, program, name, index));
        QCOMPARE(name, QStringLiteral("X1"));
        AvailableBlocks()->Delete(AvailableBlocks()->Find(one));
    }

    void statistics()
    {
        TAvailableBlock *a = AddSystemBlock(QStringLiteral("STATA"), 59, 10);
        // Same id 59 as STATA, so both blocks are counted in one record with their names joined by
        // a slash. The limit of 10 holds for the pair, not for each.
        AddSystemBlock(QStringLiteral("STATB"), 59, 10);
        TTestPou *program = Test(Add(kinProgram, QStringLiteral("Main")));
        program->AddBox(a, 1);
        TTestPou *fb = Test(Add(kinFunctionBlock, QStringLiteral("Pair")));
        fb->AddBox(a, 1);
        fb->AddBox(a, 2);
        program->AddBox(fb->Block(), 0);
        program->AddBox(fb->Block(), 0);
        const std::vector<TFBUseStatistic> records = FApp->GetFBUseStatistcs();
        const auto record =
            std::find_if(records.begin(), records.end(), [](const TFBUseStatistic &r) { return r.MaximumId == 59; });
        QVERIFY(record != records.end());
        QCOMPARE(record->Names, QStringLiteral("STATA/STATB"));
        QCOMPARE(record->Used, 5); // 2 inside x 2 uses + 1 direct
        // Limit 10 less 5 used leaves 5.
        QCOMPARE(record->Free(), 5);
        // The inner Find looks the block up by name, the outer one turns it into the position that
        // Delete needs. STATA was kept in a variable and needs only the outer one.
        AvailableBlocks()->Delete(AvailableBlocks()->Find(AvailableBlocks()->Find(QStringLiteral("STATB"))));
        AvailableBlocks()->Delete(AvailableBlocks()->Find(a));
    }

    void reindexWhenProgramIndexTaken()
    {
        TTestPou *a = Test(Add(kinProgram, QStringLiteral("A")));
        a->FBInstances()->Add(QStringLiteral("T1"), QStringLiteral("TON"), QString(), QString(), 1);
        a->FBInstances()->Add(QStringLiteral("T2"), QStringLiteral("TON"), QString(), QString(), 2);
        int closed = 0;
        // Only counts the calls, so the test can tell whether an update reindexed and how often.
        FApp->CloseProjectTabs = [&closed] { ++closed; };
        FApp->UpdateFBInstances();
        // T1 and T2 have indexes 1 and 2, so nothing has to change and the open tabs are left
        // alone.
        QCOMPARE(closed, 0);
        // T2 now has the same index as T1. The shared indexes are reset afterwards so that the
        // second update starts as the first did and the only clash is this one.
        a->FBInstances()->GetItem(1)->InstanceIndex = 1;
        AvailableBlocks()->ResetIndexes();
        FApp->UpdateFBInstances();
        QCOMPARE(closed, 1);
        // The whole list is compared: the program was asked to reindex exactly once, and the first
        // update, which found no clash, left no entry.
        QCOMPARE(a->Calls, QStringList{QStringLiteral("ReindexSystemFBInstances")});
    }

    void onlineDifferences()
    {
        TPouInstancesInfo placed;
        const auto blocks = [&placed](const TPOU &pou) { return placed.DataBlocksOf(&pou); };
        // With nothing to send, the stream is still four bytes long, all zero; the last two hold
        // the number of records.
        QCOMPARE(FApp->BuildOnlineDifferences(blocks), QByteArray(4, '\0'));

        TPOU *program = Add(kinProgram, QStringLiteral("Main"));
        TVariableDeclaration d;
        d.Name = QStringLiteral("old");
        d.DataType = IECDataTypes().Find(QStringLiteral("INT"));
        // This local isn't marked new, so it isn't sent. It still takes the first two bytes of the
        // data block and moves the next one to offset 2.
        program->LocalVariables()->Add(d);
        d.Name = QStringLiteral("added");
        d.InitialValue = QStringLiteral("258");
        // The mark goes on the stored declaration that Add returns. The local d stays unmarked and
        // is reused for further variables.
        program->LocalVariables()->Add(d)->IsNew = true;
        placed.Add()->CopyDataFromPou(program, TDataBlockLayout(*program, 0x100));

        // A function block's new local lies after its parameters, where the
        // build puts it: the controller writes the value where it is told.
        TPOU *fb = Add(kinFunctionBlock, QStringLiteral("Block"));
        TParameterDeclaration input;
        input.Name = QStringLiteral("count");
        input.DataType = IECDataTypes().Find(QStringLiteral("INT"));
        fb->Parameters()->Add(input);
        d.Name = QStringLiteral("flag");
        d.DataType = IECDataTypes().Find(QStringLiteral("BOOL"));
        d.InitialValue = QStringLiteral("TRUE");
        fb->LocalVariables()->Add(d)->IsNew = true;
        // Laid out at base 0 because the block has two instances; each gets its own address in the
        // loop below.
        const TDataBlockLayout fbBlock(*fb, 0);
        for (uint16_t address : {0x200, 0x300}) {
            TPouInstanceInfo *instance = placed.Add();
            instance->CopyDataFromPou(fb, fbBlock);
            // Set after the copy, which brings along the address of the layout: the program above
            // gets its 0x100 that way.
            instance->dbAddress = address;
        }
        // Numbers are little-endian: two zero bytes, then the count 3, then address, length and
        // value of each record. The program's local is at 0x100 + 2 = 0x102, with length 2 and
        // value 258 (0x0102), so 0201 appears as address and again as value. The flag follows the
        // two bytes of count and goes out once per instance, at 0x202 and 0x302, with length 1.
        const QByteArray expected = QByteArray::fromHex("0000"
                                                        "0300"
                                                        "0201"
                                                        "0200"
                                                        "0201"
                                                        "0202"
                                                        "0100"
                                                        "fe"
                                                        "0203"
                                                        "0100"
                                                        "fe");
        QCOMPARE(FApp->BuildOnlineDifferences(blocks).toHex(), expected.toHex());
        // The reset takes the new marks away; the variables and their places stay, yet there is
        // nothing left to send.
        FApp->ResetOnlineDifferences();
        QCOMPARE(FApp->BuildOnlineDifferences(blocks), QByteArray(4, '\0'));
    }

    // One change carries at most 128 new locals per POU and 512 bytes per
    // initial value; beyond that it is refused, not sent short.
    void onlineDifferenceLimits()
    {
        TPOU *program = Add(kinProgram, QStringLiteral("Main"));
        TVariableDeclaration d;
        d.DataType = IECDataTypes().Find(QStringLiteral("INT"));
        for (int i = 0; i < 128; ++i) {
            d.Name = QStringLiteral("v%1").arg(i);
            program->LocalVariables()->Add(d)->IsNew = true;
        }
        // Each record has 2 bytes of address, 2 of length and 2 for the INT, so 6. With the 4
        // bytes at the start this makes 772. A local without an initial value is sent as well.
        QCOMPARE(FApp->BuildOnlineDifferences(PlacedAtZero).size(), 4 + 128 * 6);
        d.Name = QStringLiteral("one_more");
        program->LocalVariables()->Add(d)->IsNew = true;
        QVERIFY_THROWS_EXCEPTION(K7Exception, FApp->BuildOnlineDifferences(PlacedAtZero));
        // Without this the 129 marked locals would still be there, and the next check would throw
        // because of them and not because of the array.
        FApp->ResetOnlineDifferences();

        d.Name = QStringLiteral("table");
        d.VarType = ivtArray;
        // About 300 INT elements of two bytes each come to some 600 bytes, over the 512 allowed.
        // The length of the whole array counts, not the short text of its initial value.
        d.LastIndex = 299;
        d.InitialValue = QStringLiteral("1");
        program->LocalVariables()->Add(d)->IsNew = true;
        QVERIFY_THROWS_EXCEPTION(K7Exception, FApp->BuildOnlineDifferences(PlacedAtZero));
    }

    void documentRoundTrip()
    {
        Add(kinProgram, QStringLiteral("Main"));
        Add(kinFunction, QStringLiteral("Scale"));
        Add(kinFunctionBlock, QStringLiteral("Valve"));
        // A second program after the other kinds gives the programs group more than one entry, and
        // its reference is checked below.
        Add(kinProgram, QStringLiteral("Second"));
        TIECDataType *point = IECDataTypes().Add(QStringLiteral("Point"), dtkUserDefined, QStringLiteral("Application"),
                                                 scApplication, nullptr, QString(), 0);
        point->AddMember(QStringLiteral("x"), IECDataTypes().Find(QStringLiteral("INT")), 0);
        // The type goes into an entry of its own, and without save-everything only modified parts
        // are written.
        point->Modified = true;
        FApp->AddDataType(point);

        TScratchArchive scratch;
        // The default save state writes what is modified, and the new POUs have made the
        // application so. Writing clears that flag.
        FApp->GetAsXmlStream(QString(), QStringLiteral("PLC1.app.xml"), scratch.Archive, QStringLiteral("PLC1"), {});
        QVERIFY(!FApp->Modified());
        const QByteArray document = scratch.Archive.LoadXml(QStringLiteral("PLC1.app.xml"));
        // The document holds only references. Each is the controller's name, the folder of the
        // kind and the POU's name, and the same text is the name of the entry in the archive.
        QVERIFY(document.contains("<program_reference>PLC1.pous.programs.Second.xml</program_reference>"));
        QVERIFY(document.contains("<function_reference>PLC1.pous.functions.Scale.xml</function_reference>"));
        QVERIFY(document.contains("<data_type_reference>PLC1.data_types.Point.xml</data_type_reference>"));
        QVERIFY(scratch.Archive.FileExists(QStringLiteral("PLC1.pous.function_blocks.Valve.xml")));
        QVERIFY(scratch.Archive.FileExists(QStringLiteral("PLC1.data_types.Point.xml")));

        TApp read(&FController);
        read.SetFromXmlStream(QString(), QStringLiteral("PLC1.app.xml"), scratch.Archive, QStringLiteral("PLC1"),
                              FRead);
        // Filling an application from a document goes through adding POUs, which normally marks it
        // modified; after loading it must count as unchanged.
        QVERIFY(!read.Modified());
        QCOMPARE(read.GetPOUCount(), 4);
        QCOMPARE(read.Find(QStringLiteral("Scale"))->Kind(), kinFunction);
        QCOMPARE(read.Find(QStringLiteral("Scale"))->Block()->Name, QStringLiteral("Scale"));
        // The Guid has to come from the document. A POU that kept the one made on creation would
        // differ here.
        QCOMPARE(read.Find(QStringLiteral("Valve"))->Guid(), FApp->Find(QStringLiteral("Valve"))->Guid());
        QCOMPARE(int(read.DataTypes().size()), 1);
        QCOMPARE(read.DataTypes().front()->Name, QStringLiteral("Point"));
        QCOMPARE(read.DataTypes().front()->MemberCount(), 1);

        // Written again, the document is the same bytes.
        TScratchArchive again;
        TSaveState everything;
        // The application just read isn't modified and would write nothing, so saving everything
        // has to be forced.
        everything.SetSaveEverything(true);
        read.GetAsXmlStream(QString(), QStringLiteral("PLC1.app.xml"), again.Archive, QStringLiteral("PLC1"),
                            everything);
        QCOMPARE(again.Archive.LoadXml(QStringLiteral("PLC1.app.xml")), document);

        // Not modified and not saving everything: the entry is not written.
        TScratchArchive untouched;
        read.GetAsXmlStream(QString(), QStringLiteral("PLC1.app.xml"), untouched.Archive, QStringLiteral("PLC1"), {});
        QVERIFY(!untouched.Archive.FileExists(QStringLiteral("PLC1.app.xml")));
    }

    void readerEdgeCases()
    {
        TScratchArchive scratch;
        // Neither the group nor the tag is one the writer uses. The reference is followed all the
        // same, and the POU becomes a program, which shows program is the fallback kind.
        scratch.Archive.SaveXml(QByteArray("<app><pous><others><x>PLC1.pous.others.P.xml</x></others></pous></app>"),
                                QStringLiteral("PLC1.app.xml"));
        scratch.Archive.SaveXml(QByteArray("<pou><name>Odd</name></pou>"), QStringLiteral("PLC1.pous.others.P.xml"));
        FApp->SetFromXmlStream(QString(), QStringLiteral("PLC1.app.xml"), scratch.Archive, QStringLiteral("PLC1"),
                               FRead);
        QCOMPARE(FApp->GetPOUCount(), 1);
        QCOMPARE(FApp->GetItem(0)->Kind(), kinProgram);
        QCOMPARE(FApp->GetItem(0)->Name(), QStringLiteral("Odd"));

        // A root other than app is reported as corrupted data. The POU loaded just before remains,
        // so a bad document doesn't empty the application.
        scratch.Archive.SaveXml(QByteArray("<tasks/>"), QStringLiteral("PLC1.bad.xml"));
        FApp->SetFromXmlStream(QString(), QStringLiteral("PLC1.bad.xml"), scratch.Archive, QStringLiteral("PLC1"),
                               FRead);
        QCOMPARE(FMessages.Sink.Messages.last(), QStringLiteral("PLC1 Application data corrupted."));
        QCOMPARE(FApp->GetPOUCount(), 1);
    }
};

// Runs the tests with a core application and no GUI. The moc file is included below because the
// Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestApp)
#include "tst_app.moc"
