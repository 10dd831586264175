#pragma once

#include "ladder/editing/LadderCommands.h"

#include <QHash>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class TFrmLadder;

// The ladder commands a ladder window puts into its "Insert" submenu and
// its contact and coil menus: one set of actions, which the main window
// also shows in its "Ladder" tool bar, hands to the windows through this.
class ILadderActions {
public:
    virtual ~ILadderActions() = default;
    // The action of a command by its name ("ActionContactOpen"), or nullptr.
    virtual QAction *LadderAction(const QString &name) const = 0;
};

void SetLadderActions(ILadderActions *actions);
ILadderActions *LadderActions();

// The commands as actions, each running its operation in the editor the
// target names at the time (none: nothing happens). The drop-down menus of
// the tool bar are made here too: `PmRungs`, `PmContacts`, `PmCoils`.
class TLadderActionSet : public QObject, public ILadderActions {
public:
    TLadderActionSet(QObject *parent, std::function<TFrmLadder *()> target);
    ~TLadderActionSet() override;

    QAction *LadderAction(const QString &name) const override { return FActions.value(name); }
    QMenu *Menu(const QString &name) const;
    // The drop-down menu of the tool bar's button of that action, or nullptr.
    QMenu *DropDownOf(const QString &actionName) const;
    // Captions and tool tips in the current language, keys as shortcuts.ini has them.
    void Retranslate();

private:
    QHash<QString, QAction *> FActions;
    std::vector<std::unique_ptr<QMenu>> FMenus;
};
