#pragma once

#include <vector>

class TControllerFamilies;
class TControllerFamily;
class TProject;

// The controller families the project dialogs offer, in catalog order: a
// family is offered only when its catalog property `enabled` is "true".

// Every enabled family (the new-project dialog).
std::vector<const TControllerFamily *> EnabledFamilies(const TControllerFamilies &families);
// A further controller shares the family of the project's first one; a
// project without controllers may take any enabled family.
std::vector<const TControllerFamily *> NewControllerFamilies(const TControllerFamilies &families,
                                                             const TProject &project);
// The families a project can be converted to: every enabled one but its
// own (compared by code).
std::vector<const TControllerFamily *> ChangeFamilyTargets(const TControllerFamilies &families,
                                                           const TControllerFamily *current);
// The family of the project's first controller, or nullptr.
const TControllerFamily *ProjectFamily(const TProject &project);
