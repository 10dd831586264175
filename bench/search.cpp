// Searching, replacing and cross-referencing the generated goal-scale
// project (1,000 POUs, 20,000 rungs, 10,000 globals by default; the scale
// can be given as "[POUs [rungs [globals]]]"): a project search that finds
// nothing, a replacement that changes nothing and a cross-reference
// refresh of every controller. Prints the time and the operands each walk
// went through; asserts nothing about time.
#include "app/CoreWiring.h"
#include "bench/support/BenchRun.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/log/LogManager.h"
#include "platform/K7Exception.h"
#include "platform/Paths.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/search/CrossReference.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>

namespace {

// Every operand of the controllers' ladder POUs: what each walk reads.
long long CountOperands(const TProject &project)
{
    // The total is 64-bit and is printed with %lld, while the loops count in int as the Count()
    // calls do.
    long long operands = 0;
    for (int c = 0; c < project.Controllers().Count(); ++c) {
        const TApp *app = project.Controllers()[c]->App();
        // POUs that are not ladder fail the cast and add nothing to the total.
        for (int p = 0; p < app->GetPOUCount(); ++p)
            if (const auto *pou = dynamic_cast<const TPOULadder *>(app->GetItem(p)))
                for (int r = 0; r < pou->Rungs.Count(); ++r)
                    for (const TLadderBlock *block : pou->Rungs.Items(r)->LadderBlocks) {
                        // A complex block counts one operand per connector, a simple block counts
                        // one, and other blocks count none. A box with 3 connectors beside two
                        // simple blocks therefore adds 5.
                        if (const auto *box = dynamic_cast<const TLadderComplexBlock *>(block))
                            operands += box->Connectors.Count();
                        else if (dynamic_cast<const TLadderSimpleBlock *>(block))
                            ++operands;
                    }
    }
    return operands;
}

// Runs the work once on the calling thread. Only the time comes back, so callers carry results out
// through variables their lambdas capture by reference.
double Milliseconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    // Dividing by a double keeps the fraction: 1,500,000 ns gives 1.5 ms.
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    WireCore();
    try {
        std::unique_ptr<TGlobalHardware> catalog = ProgramCatalog();
        TLogManager log;
        // Registers the address of a local, so it must be cleared before log goes out of scope.
        SetLogManager(&log);
        {
            // The inner block ends the project's life first, while the catalogue and the
            // registered log still exist.
            TProject project;
            const TLargeProjectSize size = BuildLargeProject(project, *catalog, ScaleFrom(app.arguments()));
            // Counted once, ahead of the timed walks, so the counting is in none of the times and
            // each row prints this same number.
            const long long operands = CountOperands(project);
            std::printf("project: %d POUs, %d rungs, %d named globals, %lld operands\n", size.Pous, size.Rungs,
                        size.Globals, operands);
            const QString nothing = QStringLiteral("NO_SUCH_TEXT");
            // Starts as true, so the row carries its note unless Search returns false.
            bool found = true;
            const double search =
                Milliseconds([&] { found = project.Search(nullptr, nothing, false, wefAllFiles, wafVariable); });
            std::printf("%-16s %10.1f ms %12lld operands%s\n", "search (nothing)", search, operands,
                        found ? "  (found something!)" : "");
            int replaced = 0;
            // The callback counts the replacements reported over all controllers. A count above
            // zero only adds a note to the row; the exit code stays 0.
            const double replace = Milliseconds([&] {
                for (int c = 0; c < project.Controllers().Count(); ++c)
                    project.ReplaceVariable(
                        project.Controllers()[c], nothing, false, rvsGlobal, [&](const QString &, int) { ++replaced; },
                        QStringLiteral("X"));
            });
            std::printf("%-16s %10.1f ms %12lld operands%s\n", "replace (none)", replace, operands,
                        replaced ? "  (replaced something!)" : "");
            size_t variables = 0;
            // Sums the list sizes per controller: lists of 30 and 12 entries give 42.
            const double cross = Milliseconds([&] {
                for (int c = 0; c < project.Controllers().Count(); ++c)
                    variables += CollectCrossReference(*project.Controllers()[c], {}).size();
            });
            std::printf("%-16s %10.1f ms %12lld operands, %zu variables listed\n", "cross reference", cross, operands,
                        variables);
        }
        // The project is gone by now, but log and catalog are destroyed only when the try block
        // ends.
        SetLogManager(nullptr);
        SetGlobalHardware(nullptr);
    } catch (const K7Exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
