#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class TController;
class TIECReference;

// One place of the project that names a variable: the object that holds
// the name as the user finds it in the tree or a window, and where in it.
struct TVariableUse {
    QString Object;
    QString Place;
    // A rung of a POU: the replace operations of the POUs report these
    // themselves.
    bool InProgram = false;

    QString Text() const { return Object + QStringLiteral(", ") + Place; }
};

// Every place of the controller that names one of the names (whole, in
// any letter case): the rungs of its POUs (but those of a POU whose own
// variable hides the name), its devices, recipes, tasks, access path and
// frames, operator panel and its fields, OPC export, graphs and pens, and
// the project's watch list. Delete, rename and replace all ask this one
// list, so that none of them misses a user the others see.
std::vector<TVariableUse> VariableUses(const TController &controller, const QStringList &names);

// The places that use a global variable of the controller, by its name or
// its IEC address, whole or a part of it (a member, an element): what its
// deletion would leave naming nothing.
std::vector<TVariableUse> GlobalVariableUses(const TController &controller, const TIECReference &variable);

// The places that use any of the global variables, each after the name of
// the variable it names (its IEC address when it has no name): what
// deleting them together with what holds them would leave naming nothing.
QStringList GlobalVariablesUsePlaces(const TController &controller,
                                     const std::vector<const TIECReference *> &variables);
