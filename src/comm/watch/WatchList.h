#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class IWatchServices;
class IControllerHost;
class TIECReference;

// A watched variable: the name it was added under (the one saved) and the
// variable found for it (nullptr when the name was not found again).
class TWatchVariable {
public:
    QString VariableName;
    const TIECReference *Reference = nullptr;
};

// The watched variables of one controller, in the order they were added.
class TWatchController {
public:
    explicit TWatchController(IControllerHost *controller) : Controller(controller) {}

    IControllerHost *const Controller;

    int Count() const { return int(FVariables.size()); }
    TWatchVariable *Item(int index) const { return FVariables.at(size_t(index)).get(); }
    TWatchVariable *Find(const QString &variableName) const;

private:
    friend class TWatchList;
    std::vector<std::unique_ptr<TWatchVariable>> FVariables;
};

// The project's watch list: one group of variables per controller, stored
// as the archive entry "watch.xml". The watch window shows it and keeps the
// online tags of its variables.
class TWatchList {
public:
    TWatchList();

    int Count() const { return int(FControllers.size()); }
    TWatchController *Item(int index) const { return FControllers.at(size_t(index)).get(); }
    TWatchController *FindControllerNode(const IControllerHost *controller) const;
    // The controller's group, appended when it has none.
    TWatchController *AddController(IControllerHost *controller);

    // Adds the variable under the given name and, for a global variable,
    // the next count - 1 variables of its sequence under their IEC names.
    void AddTagInformed(IControllerHost *controller, const TIECReference *reference, int count, const QString &text,
                        const IWatchServices &services);
    void DeleteVariable(TWatchController *group, int index);
    void DeleteAllVariables(TWatchController *group);
    void Clear();
    // Drops the controller's group (the controller is being deleted).
    void DeleteController(const IControllerHost *controller);

    // Set when the list changes; setting it also marks the project unsaved
    // through OnModified.
    bool Modified() const { return FModified; }
    void SetModified(bool value);
    std::function<void()> OnModified;

    QByteArray GetAsXmlStream();
    // Adds the listed controllers and variables that exist; a variable
    // already listed for its controller is not added twice. A document with
    // another root is reported and changes nothing.
    void SetFromXmlStream(const QByteArray &text, const IWatchServices &services);

private:
    TWatchVariable *AddVariable(TWatchController *group, const QString &name, const TIECReference *reference);

    std::vector<std::unique_ptr<TWatchController>> FControllers;
    bool FModified = true;
};
