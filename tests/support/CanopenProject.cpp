/*
 * Composes a project with a CANopen master module, adds one node from the fixture EDS, and offers
 * the result in memory, as a saved file or inside a fixture object. CanPort finds the master's
 * port on the controller's access path, so the module must be placed before the node is added.
 */
#include "support/CanopenProject.h"

#include "hardware/accesspath/AccessPath.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/controller/NetLocalCanPort.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "support/ModulesProject.h"
#include "support/TestSupport.h"

namespace K7Test {

QString FixtureEds()
{
    return Fixture(QStringLiteral("canopen/quillon_io8.eds"));
}

std::unique_ptr<TProject> MakeCanopenProject(const QString &fileName, const QString &family)
{
    // Any family other than "K7S" gets the second layout.
    const bool chassisLine = family == QLatin1String("K7S");
    const QList<TPlacement> placements = chassisLine
                                             ? QList<TPlacement>{{103, {}}, {901, {}}, {CanopenMasterModule, {}}}
                                             : QList<TPlacement>{{110, {}}, {CanopenMasterModule, {}}, {901, {}}};
    auto project = MakeComposedProject(fileName, family, chassisLine ? 215 : 203, placements);
    TController *controller = project->Controllers()[0];
    project->AddNetRemote(controller, CanPort(*controller), FixtureEds());
    return project;
}

void WriteCanopenProject(const QString &fileName, const QString &family)
{
    TProjectFile(*MakeCanopenProject(fileName, family)).SaveProject(true);
}

// Documents, Messages, Dialogs and Scope are declared before Project, so they are ready while it
// is made and outlive it.
TCanopenFixture::TCanopenFixture()
    : Project(MakeCanopenProject(Documents.FilePath(QStringLiteral("can.qrj")), QStringLiteral("K7S"))),
      Controller(Project->Controllers()[0])
{
}

TCanopenFixture::~TCanopenFixture() = default;

// qFatal ends the run when no port matches, so the reference returned is always valid.
TNetLocalCan &CanPort(const TController &controller)
{
    const TAccessPath &path = *controller.AccessPath();
    for (int i = 0; i < path.CountNetLocal(); ++i)
        if (auto *port = dynamic_cast<TNetLocalCanPort *>(path.GetNetLocal(i)))
            return port->Port();
    qFatal("the controller has no CANopen port");
}

} // namespace K7Test
