#pragma once

#include <QString>

class IControllerHost;
class TIECReference;

// What the watch list needs of the project: finding controllers and their
// global variables by name, and the sequence of I/O and memory names.
class IWatchServices {
public:
    virtual ~IWatchServices() = default;

    // The project's controller of that name, or nullptr.
    virtual IControllerHost *FindController(const QString &name) const = 0;
    // The variable of the controller's global data block, or nullptr.
    virtual const TIECReference *FindGlobalVariable(IControllerHost *controller, const QString &name) const = 0;
    // The IEC name following the variable's own in its I/O group (or the
    // base name with the number + 1); empty for a variable that is not
    // global or that has no next name.
    virtual QString NextIECName(IControllerHost *controller, const TIECReference *reference) const = 0;
};
