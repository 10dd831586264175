/*
 * Checks that a controller, a scope, an instance number and a name resolve to the right address,
 * location text and POU, or to the right refusal message. initTestCase must run first: it gives a
 * program, a function block and a new function the same two locals, and hands the controller a
 * build result with one placed instance of each. The tests then list scopes and instances, run a
 * table of queries against those placements, and check that resolving an instance does not move
 * the block's own addresses.
 */
#include "build/result/BuildResult.h"
#include "build/result/PouInstanceInfo.h"
#include "comm/online/VariableAddress.h"
#include "model/app/App.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReference.h"
#include "model/pou/IECVariables.h"
#include "model/pou/POU.h"
#include "project/controller/Controller.h"
#include "support/IECTypes.h"
#include "support/SampleProject.h"

#include <QtTest>

using namespace K7Test;

// Naming a variable by controller, scope, instance and name, as the force
// and set-value dialogs do, on the sample project.
class TestVariableAddress : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void scopesAndInstances();
    void resolve_data();
    void resolve();
    void instanceLayoutLeavesThePouWhereItWas();

private:
    // Returns the first POU of the kind in the app's order, or null if there is none. For
    // kinFunction this need not be FFunction, so the tests use that field instead.
    TPOU *Pou(TPOUKind kind) const;

    std::unique_ptr<TSampleProjectFixture> FFixture;
    TController *FController = nullptr;
    TPOU *FFunction = nullptr;
};

TPOU *TestVariableAddress::Pou(TPOUKind kind) const
{
    TApp *app = FController->App();
    for (int i = 0; i < app->GetPOUCount(); ++i)
        if (app->GetItem(i)->Kind() == kind)
            return app->GetItem(i);
    return nullptr;
}

void TestVariableAddress::initTestCase()
{
    FFixture = std::make_unique<TSampleProjectFixture>();
    FController = FFixture->Controllers.Modular;
    FFunction = FController->App()->AddPOU(kinFunction, lagLadder, false);
    // Checks each POU before it is used, because the program and the block come from the sample
    // project. FIRST is declared ahead of DONE so that DONE is not the first local of its block.
    for (TPOU *pou : {Pou(kinProgram), Pou(kinFunctionBlock), FFunction}) {
        QVERIFY(pou);
        Declare(*pou->LocalVariables(), QStringLiteral("FIRST"), QStringLiteral("INT"));
        Declare(*pou->LocalVariables(), QStringLiteral("DONE"), QStringLiteral("BOOL"));
    }
    // Where a build placed the program, the function and one instance of
    // the block.
    auto build = std::make_shared<TBuildResult>();
    // The controller gets the build while it is still empty; the instances are added afterwards
    // through the same shared object.
    FController->SetLastBuild(build);
    build->Instances().Add()->CopyDataFromPou(Pou(kinProgram), TDataBlockLayout(*Pou(kinProgram), 0x1000));
    TPouInstanceInfo *function = build->Instances().Add();
    function->pou = FFunction;
    function->dbAddress = 0x2000;
    TPouInstanceInfo *instance = build->Instances().Add();
    instance->pou = Pou(kinFunctionBlock);
    // The block queries must ask for this number: 7 finds the instance at 0x3000, while 8 has no
    // entry and is refused.
    instance->fatIndex = 7;
    instance->dbAddress = 0x3000;
}

void TestVariableAddress::scopesAndInstances()
{
    const QList<TScopeEntry> scopes = MountScopes(*FController);
    QCOMPARE(scopes.first().Text, QStringLiteral("Global Scope"));
    QVERIFY(!scopes.first().Pou);
    QStringList texts;
    // Drops the last word, the POU's name, and keeps the kind: "Function: F1" becomes "Function:".
    for (const TScopeEntry &entry : scopes.mid(1))
        texts << entry.Text.section(QLatin1Char(' '), 0, -2);
    // Programs, then functions, then function blocks.
    QStringList sorted = texts;
    // A stable sort by rank alone leaves entries of one kind in their given order, so the
    // comparison fails only when the kinds are mixed. The colon in "Function:" keeps function
    // blocks out of rank 1.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        auto rank = [](const QString &t) { return t.startsWith("Program") ? 0 : t.startsWith("Function:") ? 1 : 2; };
        return rank(a) < rank(b);
    });
    QCOMPARE(texts, sorted);
    QVERIFY(texts.contains(QStringLiteral("Function:")));
    // A program offers no instance to choose, whereas a function offers exactly one.
    QVERIFY(MountInstances(*FController, Pou(kinProgram)).isEmpty());
    const QList<TInstanceEntry> scan = MountInstances(*FController, FFunction);
    QCOMPARE(scan.size(), 1);
    QCOMPARE(scan.first().Text, QStringLiteral("Scan Instance"));
}

void TestVariableAddress::resolve_data()
{
    QTest::addColumn<int>("scope"); // -1 none, else a TPOUKind; 9: no controller
    QTest::addColumn<int>("fatIndex");
    QTest::addColumn<QString>("name");
    // An empty message means the query must succeed; otherwise it is the exact refusal text and
    // the later columns are not checked.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("location");
    QTest::addColumn<int>("address"); // -2: the global's own; else the data block's base
    QTest::newRow("empty name") << -1 << -1 << ""
                                << "Inform variable to force"
                                << "" << 0;
    QTest::newRow("no controller") << 9 << -1 << "x"
                                   << "Select a controller"
                                   << "" << 0;
    QTest::newRow("global, any case") << -1 << -1 << "running"
                                      << ""
                                      << "GlobalDataBlock" << -2;
    QTest::newRow("unknown global") << -1 << -1 << "NOPE"
                                    << "Unknown variable"
                                    << "" << 0;
    QTest::newRow("program local") << int(kinProgram) << -1 << "done"
                                   << ""
                                   << "Program *" << 0x1000;
    QTest::newRow("function at its instance") << int(kinFunction) << -1 << "DONE"
                                              << ""
                                              << "Non-preemptive" << 0x2000;
    QTest::newRow("block without instance") << int(kinFunctionBlock) << -1 << "DONE"
                                            << "Select an instance"
                                            << "" << 0;
    QTest::newRow("block instance") << int(kinFunctionBlock) << 7 << "DONE"
                                    << ""
                                    << "MAIN.FB7" << 0x3000;
    QTest::newRow("block instance not built") << int(kinFunctionBlock) << 8 << "DONE"
                                              << "Pou instance not found."
                                              << "" << 0;
    QTest::newRow("unknown local") << int(kinFunctionBlock) << 7 << "NOPE"
                                   << "Unknown variable"
                                   << "" << 0;
}

void TestVariableAddress::resolve()
{
    QFETCH(int, scope);
    QFETCH(int, fatIndex);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, location);
    QFETCH(int, address);
    TVariableQuery query;
    query.Controller = scope == 9 ? nullptr : FController;
    // The function rows use the POU that initTestCase added, since only that one has an instance
    // in the build. Scopes -1 and 9 leave the POU null.
    query.Pou = scope == kinFunction ? FFunction : scope >= 0 && scope != 9 ? Pou(TPOUKind(scope)) : nullptr;
    query.FatIndex = fatIndex;
    // Set for every row, yet only the block row expects it back as the location; the global,
    // program and function rows expect their own texts.
    query.InstanceText = QStringLiteral("MAIN.FB7");
    query.VarName = name;
    TVariableAddress result;
    QString error;
    QCOMPARE(GetVariableAddress(query, result, error), message.isEmpty());
    QCOMPARE(error, message);
    if (!message.isEmpty())
        return;
    // The program's name belongs to the sample project, so the table ends in a star that is
    // replaced here by the real name.
    if (location.endsWith(QLatin1Char('*')))
        location.chop(1), location += query.Pou->Name();
    QCOMPARE(result.Location, location);
    QCOMPARE(result.Pou, query.Pou);
    QCOMPARE(result.FatIndex, scope == kinFunctionBlock ? fatIndex : -1);
    // The name comes back as it was typed: "running" stays in lower case although the variable
    // found is RUNNING.
    QCOMPARE(result.VarName, name);
    const TIECReference *done = query.Pou ? query.Pou->FindVariable(QStringLiteral("DONE")) : nullptr;
    if (address == -2)
        address = int(FController->GlobalDB()->FindVariable(QStringLiteral("RUNNING"))->IOAddress());
    else // the variable's place in its data block, laid out at 0x1000
        address += int(TDataBlockLayout(*query.Pou, 0x1000).AddressOf(*done)) - 0x1000;
    QCOMPARE(int(result.Address), address);
}

// An instance's address has to be computed without relocating the shared POU. The block's own
// variable address and the start of its parameters are noted before the query and must be the same
// after it, while the result lies in the instance's block at 0x3000.
void TestVariableAddress::instanceLayoutLeavesThePouWhereItWas()
{
    TPOU *block = Pou(kinFunctionBlock);
    TIECReference *done = block->FindVariable(QStringLiteral("DONE"));
    const uint32_t before = TDataBlockLayout(*block, 0x1000).AddressOf(*done);
    const uint32_t own = done->IOAddress();
    const uint32_t parameters = block->Parameters()->InitialAddress;
    TVariableQuery query{FController, block, 7, QStringLiteral("MAIN.FB7"), QStringLiteral("DONE")};
    TVariableAddress result;
    QString error;
    QVERIFY(GetVariableAddress(query, result, error));
    QCOMPARE(int(result.Address), int(0x3000 + before - 0x1000));
    QCOMPARE(done->IOAddress(), own);
    QCOMPARE(block->Parameters()->InitialAddress, parameters);
}

QTEST_MAIN(TestVariableAddress)
#include "tst_variableaddress.moc"
