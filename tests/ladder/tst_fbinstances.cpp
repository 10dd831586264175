// The function-block instances of a ladder POU kept in step with its boxes:
// next free names, deletion by GUID, the GUID repair, re-indexing, binding
// boxes to prototypes, new GUIDs for the uses of a user block, and the
// sample project edited, saved and reopened.

#include "hardware/catalog/CurrentGlobalHardware.h"
#include "ladder/editing/LadderEditing.h"
#include "ladder/editor/LadderEditor.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/archive/SaveState.h"
#include "model/library/AvailableBlock.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/SystemLibraries.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/ProjectFile.h"
#include "support/BuildFixtures.h"
#include "support/ExampleLadder.h"
#include "support/LadderEditFixture.h"
#include "support/SampleFile.h"
#include "support/ScriptedMultipleParameters.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace K7Test;

namespace {

std::vector<TLadderFunctionBlock *> Boxes(const TPOULadder &pou)
{
    std::vector<TLadderFunctionBlock *> boxes;
    for (int r = 0; r < pou.Rungs.Count(); ++r)
        for (TLadderBlock *block : pou.Rungs.Items(r)->LadderBlocks)
            if (block->Style() == lbsFunctionBlock)
                boxes.push_back(static_cast<TLadderFunctionBlock *>(block));
    return boxes;
}

int Position(const TIECReferences &references, const TIECReference *reference)
{
    return references.Find(reference);
}

// "name type bN" per instance, bN the box with its GUID ("-" for none).
QString Instances(const TPOULadder &pou)
{
    const std::vector<TLadderFunctionBlock *> boxes = Boxes(pou);
    QStringList lines;
    const TIECFunctionBlockInstances &instances = *pou.FBInstances();
    for (int i = 0; i < instances.Count(); ++i) {
        const TIECFunctionBlockInstance *instance = instances.GetItem(i);
        QString owner = QStringLiteral("-");
        for (size_t b = 0; b < boxes.size() && owner == QStringLiteral("-"); ++b)
            if (boxes[b]->Guid == instance->Guid())
                owner = QStringLiteral("b%1").arg(b);
        lines << QStringLiteral("%1 %2 %3").arg(instance->Name(), instance->FBType, owner);
    }
    return lines.join(QStringLiteral(", "));
}

// Every box has exactly one instance of its name, type and index, and every
// instance a box: empty when so, else what disagrees.
QString Disagreement(const TPOULadder &pou)
{
    QStringList problems;
    const TIECFunctionBlockInstances *instances = pou.FBInstances();
    if (!instances)
        return Boxes(pou).empty() ? QString() : pou.Name() + QStringLiteral(": boxes without instances");
    for (const TLadderFunctionBlock *box : Boxes(pou)) {
        const TIECFunctionBlockInstance *instance = instances->Find(box->Guid);
        if (!instance)
            problems << box->InstanceName + QStringLiteral(" has no instance");
        else if (instance->Name() != box->InstanceName || instance->FBType != box->Name ||
                 instance->InstanceIndex != box->InstanceIndex)
            problems << QStringLiteral("%1/%2/%3 against %4/%5/%6")
                            .arg(box->InstanceName, box->Name)
                            .arg(box->InstanceIndex)
                            .arg(instance->Name(), instance->FBType)
                            .arg(instance->InstanceIndex);
    }
    for (int i = 0; i < instances->Count(); ++i) {
        const QString &guid = instances->GetItem(i)->Guid();
        const std::vector<TLadderFunctionBlock *> boxes = Boxes(pou);
        if (std::none_of(boxes.begin(), boxes.end(), [&](const TLadderFunctionBlock *b) { return b->Guid == guid; }))
            problems << instances->GetItem(i)->Name() + QStringLiteral(" has no box");
        for (int j = i + 1; j < instances->Count(); ++j)
            if (instances->GetItem(j)->Guid() == guid)
                problems << instances->GetItem(i)->Name() + QStringLiteral(" twice");
    }
    return problems.isEmpty() ? QString() : pou.Name() + QStringLiteral(": ") + problems.join(QStringLiteral("; "));
}

// The example program emptied to one rung with two timers TON_a and TON_b
// (boxes b0 and b1) and their instances.
struct TInstancesFixture : TLadderEditFixture {
    TLadderFunctionBlock *a = nullptr;
    TLadderFunctionBlock *b = nullptr;

    TInstancesFixture()
    {
        Empty();
        pou.FBInstances()->Clear();
        a = Timer("TON_a");
        edit.MoveRight();
        b = Timer("TON_b");
    }
    TLadderFunctionBlock *Timer(const char *name)
    {
        auto *box =
            static_cast<TLadderFunctionBlock *>(edit.NewFunctionBlock(*AvailableBlocks()->Find(QStringLiteral("TON"))));
        TIECFunctionBlockInstance *instance = pou.FBInstances()->Find(box->Guid);
        box->InstanceName = QLatin1String(name);
        instance->SetName(box->InstanceName);
        return box;
    }
    TIECFunctionBlockInstance *InstanceOf(const TLadderFunctionBlock *box) const
    {
        return pou.FBInstances()->Find(box->Guid);
    }
};

TPOULadder *FirstProgram(const TApp &app)
{
    for (int i = 0; i < app.GetPOUCount(); ++i)
        if (auto *pou = dynamic_cast<TPOULadder *>(app.GetItem(i)); pou && pou->Kind() == kinProgram)
            return pou;
    return nullptr;
}

// "POU: instances" of every ladder POU, each checked against its boxes.
QStringList AgreeingInstances(const TApp &app)
{
    QStringList lines;
    for (int i = 0; i < app.GetPOUCount(); ++i)
        if (const auto *pou = dynamic_cast<const TPOULadder *>(app.GetItem(i))) {
            const QString disagreement = Disagreement(*pou);
            lines << pou->Name() + QStringLiteral(": ") + (disagreement.isEmpty() ? Instances(*pou) : disagreement);
        }
    return lines;
}

} // namespace

class TstFBInstances : public QObject {
    Q_OBJECT

private slots:
    void nextFreeInstanceName_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("next");
        QTest::newRow("none") << QStringList() << "TON_1";
        QTest::newRow("a gap") << QStringList{"TON_1", "TON_3"} << "TON_2";
        QTest::newRow("all in a row") << QStringList{"TON_2", "TON_1"} << "TON_3";
        // Two identifiers that differ in case only are one name.
        QTest::newRow("other case") << QStringList{"ton_1"} << "TON_2";
        QTest::newRow("other blocks") << QStringList{"TOF_1", "TON_1x"} << "TON_1";
    }
    void nextFreeInstanceName()
    {
        QFETCH(QStringList, names);
        TExampleLadder example;
        TIECFunctionBlockInstances &instances = *example.Program->FBInstances();
        instances.Clear();
        for (const QString &name : names)
            instances.Add(name, QStringLiteral("TON"), name, QString(), 1);
        QTEST(example.Program->GetNextFreeInstanceName(QStringLiteral("TON")), "next");
    }

    // Two boxes bearing one name: deleting one leaves the other's instance.
    void deletionFollowsTheGuid()
    {
        TInstancesFixture f;
        f.b->InstanceName = f.a->InstanceName;
        f.InstanceOf(f.b)->SetName(f.a->InstanceName);
        const QString kept = f.a->Guid;
        f.pou.SetModified(false);
        QVERIFY(f.edit.DeleteBlock(f.b));
        QCOMPARE(f.pou.FBInstances()->Count(), 1);
        QCOMPARE(f.pou.FBInstances()->GetItem(0)->Guid(), kept);
        QVERIFY(f.pou.Modified());
    }

    void guidRepair_data()
    {
        QTest::addColumn<int>("damage");
        QTest::addColumn<QString>("instances");
        QTest::newRow("intact") << 0 << "TON_a TON b0, TON_b TON b1";
        // Two instances of one GUID: the later goes, the other takes its
        // box's name.
        QTest::newRow("shared guid") << 1 << "TON_a TON b0, TON_b TON b1";
        // Without a GUID: the box of that name and type lends its own.
        QTest::newRow("no guid") << 2 << "TON_a TON b0, TON_b TON b1";
        // A GUID no box has: the instance goes and the box gets a new one.
        QTest::newRow("stray guid") << 3 << "TON_b TON b1, TON_a TON b0";
        // A name the box no longer bears follows the box.
        QTest::newRow("old name") << 4 << "TON_a TON b0, TON_b TON b1";
        // A box without instance gets one.
        QTest::newRow("missing") << 5 << "TON_b TON b1, TON_a TON b0";
        // A box copied with another's GUID under its own name is a box of
        // its own.
        QTest::newRow("copied box") << 6 << "TON_a TON b0, TON_b TON b1";
    }
    void guidRepair()
    {
        QFETCH(int, damage);
        TInstancesFixture f;
        TIECFunctionBlockInstances &instances = *f.pou.FBInstances();
        TIECFunctionBlockInstance *a = f.InstanceOf(f.a);
        TIECFunctionBlockInstance *b = f.InstanceOf(f.b);
        switch (damage) {
        case 1:
            a->SetName(QStringLiteral("OLD"));
            instances.Add(QStringLiteral("COPY"), QStringLiteral("TON"), f.a->Guid, QString(), a->InstanceIndex);
            break;
        case 2:
            a->SetGuid(QString());
            break;
        case 3:
            a->SetGuid(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
            break;
        case 4:
            a->SetName(QStringLiteral("OLD"));
            break;
        case 5:
            instances.DeleteReference(Position(instances, a));
            break;
        case 6:
            instances.DeleteReference(Position(instances, b));
            f.b->Guid = f.a->Guid;
            break;
        }
        f.example.Project->SaveState().SetRepairedGuid(false);
        f.pou.CheckGuidFBInstances();
        QTEST(Instances(f.pou), "instances");
        QCOMPARE(Disagreement(f.pou), QString());
        QCOMPARE(f.example.Project->SaveState().RepairedGuid(), damage != 0);
        QVERIFY(f.a->Guid != f.b->Guid);
    }

    void bindingAndIndexes()
    {
        TInstancesFixture f;
        TAvailableBlock *ton = AvailableBlocks()->Find(QStringLiteral("TON"));
        // Read while the library was missing.
        f.a->Block = nullptr;
        f.a->MaximumId = -1;
        f.pou.ValidateBlocksReferences();
        QCOMPARE(f.a->Block, ton);
        QCOMPARE(f.a->MaximumId, ton->FMaximumId);

        // Indexes handed out again from 1, the boxes following their
        // instances.
        f.InstanceOf(f.a)->InstanceIndex = 9;
        f.InstanceOf(f.b)->InstanceIndex = 9;
        f.a->InstanceIndex = 9;
        f.b->InstanceIndex = 9;
        TApp &app = *f.pou.Controller()->App();
        f.pou.SetModified(false);
        app.ReindexSystemFBInstances();
        QCOMPARE(Disagreement(f.pou), QString());
        QVERIFY(f.pou.Modified());
        QCOMPARE(QSet<int>({f.a->InstanceIndex, f.b->InstanceIndex}), QSet<int>({1, 2}));

        // The first box of that name and prototype takes the instance's
        // index; the walk stops there.
        f.b->InstanceName = f.a->InstanceName;
        TIECFunctionBlockInstance probe;
        probe.SetName(f.a->InstanceName);
        probe.FBType = QStringLiteral("TON");
        probe.InstanceIndex = 7;
        f.pou.UpdateBlockInstance(&probe);
        QCOMPARE(f.a->InstanceIndex, 7);
        QVERIFY(f.b->InstanceIndex != 7);
    }

    // A user function block's GUID renewed: its boxes and their instances
    // take new GUIDs together.
    void userBlockGuidRenewed()
    {
        TExampleLadder example;
        TPOULadder &pou = *example.Program;
        pou.ValidateBlocksReferences();
        const std::vector<TLadderFunctionBlock *> boxes = Boxes(pou);
        auto user = std::find_if(boxes.begin(), boxes.end(),
                                 [](const TLadderFunctionBlock *box) { return box->Block && box->Owner == loUser; });
        QVERIFY(user != boxes.end());
        TLadderFunctionBlock *box = *user;
        TApp &app = *pou.Controller()->App();
        auto *definition = static_cast<TPOULadder *>(app.Find(box->Block->Name));
        QVERIFY(definition);
        const QString old = box->Guid;
        pou.SetModified(false);
        definition->ModifyGuid();
        QVERIFY(box->Guid != old);
        QVERIFY(pou.FBInstances()->Find(box->Guid));
        QVERIFY(!pou.FBInstances()->Find(old));
        QVERIFY(pou.Modified());
        QCOMPARE(Disagreement(pou), QString());
    }

    // Two functions that use each other are followed once each.
    void usedFunctionsOfFunctionsUsingEachOther()
    {
        TExampleLadder example;
        TApp &app = *example.Program->Controller()->App();
        auto function = [&](const char *name) {
            auto *pou = static_cast<TPOULadder *>(app.AddPOU(kinFunction, lagLadder, true));
            pou->SetName(QLatin1String(name));
            pou->UpdateAvailableBlock();
            return pou;
        };
        TPOULadder *f1 = function("F1");
        TPOULadder *f2 = function("F2");
        AddUserBlockBox(*example.Program, QStringLiteral("F1"));
        AddUserBlockBox(*f1, QStringLiteral("F2"));
        AddUserBlockBox(*f2, QStringLiteral("F1"));
        QStringList names;
        example.Program->GetUsedFunctionsNames(names);
        QCOMPARE(names, QStringList({"F1", "F2", "F1"}));
        names.clear();
        f2->GetUsedFunctionsNames(names);
        QCOMPARE(names, QStringList({"F1", "F2"}));
    }

    // The sample project edited through the box and instance operations,
    // saved and reopened: its instances and boxes agree.
    void sampleProjectRoundTrip()
    {
        TSampleFile sample;
        QStringList before;
        {
            TProject project;
            QVERIFY(sample.Open(project));
            TApp &app = *project.Controllers()[0]->App();
            TPOULadder *program = FirstProgram(app);
            QVERIFY(program);
            TLadderEditor editor(*program);
            editor.SetWindow(QSize(1000, 700), 0);
            TLadderEditing edit(editor);
            TScriptedMultipleParameters quantity;
            edit.NewRung(arpAppend);
            auto *timer = static_cast<TLadderFunctionBlock *>(
                edit.NewFunctionBlock(*AvailableBlocks()->Find(QStringLiteral("TON"))));
            QVERIFY(timer);
            edit.ChangeEnabling();
            edit.MoveRight();
            TLadderBlock *add = edit.NewFunction(*AvailableBlocks()->Find(QStringLiteral("ADD")));
            QVERIFY(add);
            quantity.Accept(4);
            edit.ManageMultipleParameters();
            edit.MoveRight();
            auto *second = static_cast<TLadderFunctionBlock *>(
                edit.NewFunctionBlock(*AvailableBlocks()->Find(QStringLiteral("TON"))));
            QVERIFY(second);
            // Deleting the first timer by way of a box sharing its name.
            second->InstanceName = timer->InstanceName;
            program->FBInstances()->Find(second->Guid)->SetName(timer->InstanceName);
            QVERIFY(edit.DeleteBlock(timer));
            second->InstanceName = program->GetNextFreeInstanceName(QStringLiteral("TON"));
            program->FBInstances()->Find(second->Guid)->SetName(second->InstanceName);
            app.ReindexSystemFBInstances();
            before = AgreeingInstances(app);
            // Saved as the user saves: what the edits marked is written.
            QVERIFY(TProjectFile(project).SaveProject(false));
        }
        QVERIFY(before.join(' ').contains(QStringLiteral(" TON ")));
        TProject reopened;
        QVERIFY(sample.Open(reopened));
        QCOMPARE(AgreeingInstances(*reopened.Controllers()[0]->App()), before);
    }

    // A project saved with instances that disagree with the boxes is
    // repaired when it opens; the repair is saved with the next save.
    void damagedInstancesRepairedWhenOpened()
    {
        TSampleFile sample;
        QStringList intact;
        {
            TProject project;
            QVERIFY(sample.Open(project));
            TApp &app = *project.Controllers()[0]->App();
            intact = AgreeingInstances(app);
            TIECFunctionBlockInstances &instances = *FirstProgram(app)->FBInstances();
            QVERIFY(instances.Count() > 0);
            instances.GetItem(0)->SetName(QStringLiteral("RENAMED"));
            instances.Add(QStringLiteral("GHOST"), QStringLiteral("TON"),
                          QStringLiteral("0123456789ABCDEF0123456789ABCDEF"), QString(), 9);
            QVERIFY(TProjectFile(project).SaveProject(false));
        }
        {
            TProject project;
            QVERIFY(sample.Open(project));
            QCOMPARE(AgreeingInstances(*project.Controllers()[0]->App()), intact);
            QVERIFY(project.SaveState().RepairedGuid());
            QVERIFY(TProjectFile(project).SaveProject(false));
        }
        TProject reopened;
        QVERIFY(sample.Open(reopened));
        QVERIFY(!reopened.SaveState().RepairedGuid());
        QCOMPARE(AgreeingInstances(*reopened.Controllers()[0]->App()), intact);
    }
};

QTEST_MAIN(TstFBInstances)
#include "tst_fbinstances.moc"
