#pragma once

#include "comm/supervision/Tag.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class IWatchServices;
class IWatchTags;
class IControllerHost;
class TIECReference;
class TPOU;
class TTag;

// A watched variable, or an element or member of one: the name it was added
// under (the one saved), the variable found for it (nullptr when the name
// was not found again) and, for an elementary value, its online tag and the
// text last shown for it. An array or structure has one child per element
// or member and no tag.
class TWatchVariable {
public:
    QString VariableName;
    QString Caption;
    const TIECReference *Reference = nullptr;
    TTag *Tag = nullptr;
    QString ValueText;
    TTagViewStyle ViewStyle = tvsDefault;
    TWatchVariable *Parent = nullptr; // nullptr for a variable of a controller

    int Count() const { return int(Children.size()); }
    TWatchVariable *Item(int index) const { return Children.at(size_t(index)).get(); }
    int IndexOf(const TWatchVariable *child) const;

    std::vector<std::unique_ptr<TWatchVariable>> Children;
};

// The watched variables of one controller, in the order they were added.
class TWatchController {
public:
    explicit TWatchController(IControllerHost *controller) : Controller(controller) {}

    IControllerHost *const Controller;

    int Count() const { return int(FVariables.size()); }
    TWatchVariable *Item(int index) const { return FVariables.at(size_t(index)).get(); }
    TWatchVariable *Find(const QString &variableName) const;
    int IndexOf(const TWatchVariable *variable) const;

private:
    friend class TWatchList;
    std::vector<std::unique_ptr<TWatchVariable>> FVariables;
};

// The project's watch list: one group of variables per controller, stored
// as the archive entry "watch.xml". The watch window shows it; while a
// controller is online its elementary variables hold supervision tags
// (through `Tags`, set by whoever runs the supervision).
class TWatchList {
public:
    TWatchList();
    ~TWatchList();

    int Count() const { return int(FControllers.size()); }
    TWatchController *Item(int index) const { return FControllers.at(size_t(index)).get(); }
    TWatchController *FindControllerNode(const IControllerHost *controller) const;
    int IndexOf(const TWatchController *group) const;
    // The controller's group, appended when it has none.
    TWatchController *AddController(IControllerHost *controller);

    // Adds the variable under the given name and, for a global variable,
    // the next count - 1 variables of its sequence under their IEC names.
    void AddTagInformed(IControllerHost *controller, const TIECReference *reference, int count, const QString &text,
                        const IWatchServices &services);
    void DeleteVariable(TWatchController *group, int index);
    // The controller's variables added under the old name (any letter
    // case) take the new one.
    void ReplaceVariable(const IControllerHost *controller, const QString &oldName, const QString &newName);
    // The variable of the controller is being deleted: the entries that
    // show it or one of its members keep their name but no longer have a
    // variable, like a name not found when going online. So does an entry
    // whose variable loses the member being deleted.
    void ForgetVariable(IControllerHost *controller, const TIECReference *variable);
    // The POU is about to be deleted: the online engine lets go of it.
    void ForgetPou(IControllerHost *controller, const TPOU *pou);
    void DeleteAllVariables(TWatchController *group);
    void Clear();
    // Drops the controller's group (the controller is being deleted).
    void DeleteController(const IControllerHost *controller);

    // The controller came online: its variables are looked up again and get
    // new tags; a name no longer found keeps its node without a value.
    void ControllerOnline(IControllerHost *controller, const IWatchServices &services);
    // The controller went offline: its tags are gone with its supervision;
    // every variable shows "????".
    void StopController(IControllerHost *controller);
    // Takes the values of the online controllers' tags; `changed` hears of
    // every node whose text changed. True when a controller was online.
    bool ShowTags(const std::function<void(TWatchVariable *)> &changed);
    // Whether the value of the node may be edited in place.
    bool CanEdit(const TWatchController *group, const TWatchVariable *node) const;
    // Queues the typed text as the node's new value; the message of a
    // refusal, empty when queued (or when the node cannot be written).
    QString SetValueText(IControllerHost *controller, const TWatchVariable *node, const QString &text);
    // The caption of a variable: IEC name + ":" + name for a global one.
    static QString GetDoName(const TIECReference *reference);

    IWatchTags *Tags = nullptr;

    // Set when the list changes; setting it also marks the project unsaved
    // through OnModified.
    bool Modified() const { return FModified; }
    void SetModified(bool value);
    std::function<void()> OnModified;
    // Hears that entries lost their elements or members: whoever shows
    // the tree builds it again.
    std::function<void()> OnEntriesChanged;

    QByteArray GetAsXmlStream();
    // Adds the listed controllers and variables that exist; a variable
    // already listed for its controller is not added twice. A document with
    // another root is reported and changes nothing.
    void SetFromXmlStream(const QByteArray &text, const IWatchServices &services);

private:
    TWatchVariable *AddVariable(TWatchController *group, const QString &name, const TIECReference *reference);
    void FillNode(IControllerHost *controller, TWatchVariable *node, const TIECReference *reference);
    void ReleaseTags(IControllerHost *controller, TWatchVariable *node);
    void ForgetTags(TWatchVariable *node);
    bool ShowTag(TWatchVariable *node, const std::function<void(TWatchVariable *)> &changed);

    std::vector<std::unique_ptr<TWatchController>> FControllers;
    bool FModified = true;
};
