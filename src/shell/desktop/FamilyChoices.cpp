/*
 * Narrows the controller catalog down to the families a dialog may offer. The lists come from
 * Offered, which walks the catalog in order, drops disabled families and then asks the caller's
 * predicate about the rest. The vectors hold the catalog's own pointers and own nothing.
 */
#include "shell/desktop/FamilyChoices.h"

#include "hardware/catalog/ControllerFamily.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"

namespace {

bool IsEnabled(const TControllerFamily &family)
{
    // The comparison is exact: a value such as "True" or "1" leaves the family out.
    return family.GetProperty(QStringLiteral("enabled"), QStringLiteral("true")) == QStringLiteral("true");
}

template <class TKeep>
std::vector<const TControllerFamily *> Offered(const TControllerFamilies &families, const TKeep &keep)
{
    std::vector<const TControllerFamily *> offered;
    for (int i = 0; i < families.Count(); ++i)
        if (IsEnabled(*families[i]) && keep(*families[i]))
            offered.push_back(families[i]);
    return offered;
}

} // namespace

std::vector<const TControllerFamily *> EnabledFamilies(const TControllerFamilies &families)
{
    return Offered(families, [](const TControllerFamily &) { return true; });
}

const TControllerFamily *ProjectFamily(const TProject &project)
{
    return project.Controllers().Count() > 0 ? project.Controllers()[0]->Family() : nullptr;
}

std::vector<const TControllerFamily *> NewControllerFamilies(const TControllerFamilies &families,
                                                             const TProject &project)
{
    const TControllerFamily *own = ProjectFamily(project);
    if (project.Controllers().Count() == 0)
        return EnabledFamilies(families);
    // The project has a controller here, but its family can still be null; then nothing is
    // offered, where a project without controllers gets every enabled family.
    return Offered(families, [own](const TControllerFamily &family) { return own && family.Code == own->Code; });
}

std::vector<const TControllerFamily *> ChangeFamilyTargets(const TControllerFamilies &families,
                                                           const TControllerFamily *current)
{
    // Without a current family every enabled one is a target.
    return Offered(families,
                   [current](const TControllerFamily &family) { return !current || family.Code != current->Code; });
}
