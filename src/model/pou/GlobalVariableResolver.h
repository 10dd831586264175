#pragma once

#include <QString>

class TIECGlobalVariables;
class TIECReference;

// What the POUs, tasks and recipes ask of a controller's global data block:
// resolving a symbolic name or a direct address.
class IGlobalVariableResolver {
public:
    virtual ~IGlobalVariableResolver() = default;

    // The variable (or member, or element) of that name; nullptr when none.
    virtual TIECReference *FindVariable(const QString &name) = 0;
    // The same, resolving the name exactly as given, and telling the group
    // that holds it.
    virtual TIECReference *FindVariable(const QString &name, TIECGlobalVariables *&group) = 0;
    // Shows the variable's declaration in the global-variables editor.
    virtual void GotoDeclaration(const QString &name) = 0;
};
