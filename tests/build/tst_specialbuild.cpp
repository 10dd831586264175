// The CPU resources that special blocks claim (counter inputs, pulse
// outputs) and the recipe block's handshake, on the CPU points of a real
// controller.
#include "build/compiler/SpecialBuild.h"
#include "build/result/BuildResult.h"
#include "ladder/pou/POULadder.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/globals/IECGlobalVariables.h"
#include "model/library/AvailableBlock.h"
#include "model/recipes/Recipes.h"
#include "platform/Dialogs.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "support/BuildFixtures.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace K7Test;

namespace {

// Holds what one simulated build shares between its calls. Claims and Logged live as long as the
// object, so a later Call meets what earlier ones claimed; tests clear Logged between calls but
// leave Claims alone. Members initialise in declaration order, so Dir must stay ahead of Project
// and Project ahead of Controller.
struct TCpu {
    TRecordedMessages Messages;
    QTemporaryDir Dir;
    std::unique_ptr<TProject> Project = MakeGoodProject(Dir.filePath(QStringLiteral("p.qrj")));
    TController *Controller = Project->Controllers()[0];
    QStringList Logged;
    TPOU *Pou = nullptr; // the POU whose instances the call may name
    TSpecialClaims Claims;
    TBuildResult Build; // numbers no instance: each keeps its own index

    // The CPU point of that group at that position, or nullptr.
    TIECReference *Point(const char *prefix, int position) const
    {
        const TMemoryArea &io = Controller->GlobalDB()->IOArea;
        for (int g = 0; g < io.Count(); ++g) {
            TIECGlobalVariables *group = io.GetItem(g);
            // The count check keeps GetItem within range. A group that is too short, or whose
            // point is not on the CPU, does not end the search, since a later group may have the
            // same prefix.
            if (group->Prefix != QLatin1String(prefix) || group->Count() <= position)
                continue;
            TIECReference *point = group->GetItem(position);
            const TIECDirection direction = QByteArray(prefix).startsWith("%Q") ? dirOut : dirIn;
            // The last letter of the prefix picks the lookup: "%ID" asks for a counter index with
            // dirIn, "%Q" for a plain I/O index with dirOut. A negative index means the point is
            // not one of the CPU's own.
            const bool cpu = QByteArray(prefix).endsWith('D')
                                 ? Controller->GlobalDB()->GetCpuCounterIndex(point, direction) >= 0
                                 : Controller->GlobalDB()->GetCpuIOIndex(point, direction) >= 0;
            if (cpu)
                return point;
        }
        return nullptr;
    }

    // A special-build function block of that name with `pins` pins, its
    // operands at the given positions.
    void Call(const char *name, int pins, std::map<int, TIECReference *> operands, QStringList tags = {})
    {
        TAvailableBlock block;
        block.Name = QLatin1String(name);
        block.Kind = bkFunctionBlock;
        block.FSpecialBuild = true;
        if (!tags.isEmpty())
            block.FSpecialBuildTags = tags;
        // Pins are named by position, P0 upwards, which is why the expected messages speak of P2
        // or P11.
        for (int i = 0; i < pins; ++i) {
            TParameterDefinition definition;
            definition.FName = QStringLiteral("P%1").arg(i);
            block.Params->AddDefinition(definition);
        }
        TCallParams params(static_cast<size_t>(pins));
        // An operand placed beyond the last pin is dropped, because params has exactly `pins`
        // entries. Positions without an operand keep the default reference.
        for (const auto &[position, reference] : operands)
            if (position < pins)
                params[size_t(position)].Reference = reference;
        // Pou may still be null here; lowPassFilter relies on that. The callback keeps the text of
        // each message and drops its severity.
        ApplySpecialBuild(
            block, QStringLiteral("I1"), params, Pou, Controller, Claims,
            [&](const QString &msg, TCompileErrorSeverity) { Logged << msg; }, Build);
    }
};

} // namespace

class TestSpecialBuild : public QObject {
    Q_OBJECT

private slots:
    void pulseOutputs()
    {
        TCpu cpu;
        TIECReference *q1 = cpu.Point("%Q", 0);
        TIECReference *q3 = cpu.Point("%Q", 2);
        if (!q1 || !q3)
            QSKIP("the CPU of the fixture has no outputs Q1 and Q3");
        // Position 2 among the outputs is Q3, and a pulse block accepts Q1 or Q2 only.
        cpu.Call("PWM", 3, {{2, q3}});
        QCOMPARE(cpu.Logged, QStringList({"Param P2 of PWM must be a CPU output Q1 or Q2"}));
        cpu.Logged.clear();
        // The PTO output sits on the last of eight pins, position 7; Q1 is recorded under index 0.
        cpu.Call("PTO", 8, {{7, q1}});
        QVERIFY(cpu.Logged.isEmpty());
        QVERIFY(cpu.Claims.HasPto[0]);
        // Q1 is still claimed by the PTO call above, so the repeat is reported across the two
        // block kinds. The PWM claim is recorded all the same.
        cpu.Call("PWM", 3, {{2, q1}});
        QCOMPARE(cpu.Logged, QStringList({"Param P2 of PTO or PWM: can't repeat Q1 or Q2 CPU outputs more than once"}));
        QVERIFY(cpu.Claims.HasPwm[0]);
        cpu.Logged.clear();
        // An interface too short for the output's position.
        cpu.Call("PTO", 3, {});
        QCOMPARE(cpu.Logged, QStringList({"Block PTO has an invalid definition. Contact manufacturer."}));
    }

    void counters()
    {
        TCpu cpu;
        TIECReference *i1 = cpu.Point("%ID", 0);
        // The second counter point of the CPU is I4, not I2. Claims go by input number less one,
        // hence index 3 in the check below.
        TIECReference *i4 = cpu.Point("%ID", 1);
        TIECReference *q1 = cpu.Point("%Q", 0);
        if (!i1 || !i4 || !q1)
            QSKIP("the CPU of the fixture has no counter inputs");
        // A counter on I4 whose output is not Q8.
        cpu.Call("HSC", 12, {{0, i4}, {11, q1}}, {"contraintName=hs_counter", "param_cpu_input_1=0"});
        // The wrong output is reported, yet the counter on I4 is still claimed.
        QCOMPARE(cpu.Logged, QStringList({"Param P11 of HSC: it requires CPU Q8 output."}));
        QVERIFY(cpu.Claims.HasHSCounter[3]);
        cpu.Logged.clear();
        // A tag that is no number is reported; the next tag still applies,
        // with the precisions in their order.
        cpu.Call("CNT", 2, {{1, i1}},
                 {"contraintName=cpu_counter", "param_cpu_input_1=x", "param_cpu_input_2=1", "precision4=true",
                  "precision1=true"});
        QCOMPARE(cpu.Logged, QStringList({"Block CNT has an invalid definition. Contact manufacturer."}));
        // The claim comes from the second input tag, whose value 1 names the pin that holds I1.
        QVERIFY(cpu.Claims.HasCpuCounter[0]);
        // The tags gave precision 4 before precision 1, but the text lists 1 first. Each entry
        // brings its own comma, so the text starts with one.
        QCOMPARE(cpu.Claims.CounterPrecisionRequired[0], QStringLiteral(",1:1,4:1"));
    }

    void lowPassFilter()
    {
        TCpu cpu;
        TIECReference *input = cpu.Point("%ID", 0);
        QVERIFY(input);
        // Without the instance the call is not finished.
        cpu.Call("FIR_LOW_PASS", 2, {{0, input}});
        // Pou is null at this point, so I1 cannot be found; the call stops before it claims the
        // filter.
        QCOMPARE(cpu.Logged, QStringList({"Block FIR_LOW_PASS.I1 is not defined"}));
        QVERIFY(cpu.Claims.FirLowPass.isEmpty());
        cpu.Logged.clear();
        cpu.Pou = LadderPou(*cpu.Project, QStringLiteral("Program0"));
        // Name and type must match the call, I1 of FIR_LOW_PASS, for the instance to be found.
        cpu.Pou->FBInstances()->Add(QStringLiteral("I1"), QStringLiteral("FIR_LOW_PASS"), QStringLiteral("g"),
                                    QString(), 3);
        cpu.Call("FIR_LOW_PASS", 2, {{0, input}});
        QVERIFY(cpu.Logged.isEmpty());
        // Point takes its results from groups of global variables, which is what makes this
        // downcast valid. The claim uses the variable's name in upper case.
        const auto *global = static_cast<const TIECGlobalVariable *>(input);
        QCOMPARE(cpu.Claims.FirLowPass, QStringList({global->IECName.toUpper() + QStringLiteral("=2")}));
    }

    void recipeHandshake()
    {
        TCpu cpu;
        TIECReference *a = cpu.Point("%Q", 0);
        TIECReference *w = cpu.Point("%ID", 0);
        QVERIFY(a && w);
        TAvailableBlock block;
        block.Name = QStringLiteral("RECIPE");
        for (int i = 0; i < 5; ++i)
            block.Params->AddDefinition(TParameterDefinition());
        TCallParams params(5);
        // Only pins 0 and 2 are connected. Pin 0 gives the load tag and pin 2 the index variable,
        // while the unconnected store tag reads 0xFFFF.
        params[0].Reference = a;
        params[2].Reference = w;
        TRecipeHandshake handshake;
        QVERIFY(BuildRecipe(block, params, cpu.Controller, handshake, {}));
        const TRecipeHandshake *recipes = &handshake;
        QVERIFY(recipes->EnabledByProgram);
        QCOMPARE(recipes->LoadTag, uint16_t(a->IOAddress()));
        QCOMPARE(recipes->IndexVariable, uint16_t(w->IOAddress()));
        QCOMPARE(recipes->StoreTag, uint16_t(0xFFFF));
        // Fewer than five pins: refused, nothing recorded.
        TAvailableBlock shortBlock;
        // This block has no pin definitions while params still has five entries, so the refusal
        // depends on the block's interface and not on the operands passed.
        shortBlock.Name = QStringLiteral("RECIPE");
        QStringList logged;
        QVERIFY(!BuildRecipe(shortBlock, params, cpu.Controller, handshake,
                             [&](const QString &msg, TCompileErrorSeverity) { logged << msg; }));
        QCOMPARE(logged, QStringList({"Block RECIPE has an invalid definition. Contact manufacturer."}));
    }
};

QTEST_GUILESS_MAIN(TestSpecialBuild)
#include "tst_specialbuild.moc"
