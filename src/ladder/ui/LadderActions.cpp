/*
 * Builds one QAction per entry of the command table and groups them into drop-down menus, with
 * lookups by name. A triggered action asks for the current editor at that moment and passes it the
 * operation. Other code reaches the set through a global pointer, which is not filled here by the
 * set itself but is cleared when the installed set is destroyed.
 */
#include "ladder/ui/LadderActions.h"

#include "ladder/ui/FrmLadder.h"
#include "platform/Translate.h"
#include "platform/ui/Icons.h"

#include <QAction>
#include <QMenu>

namespace {

ILadderActions *GLadderActions = nullptr;

} // namespace

void SetLadderActions(ILadderActions *actions)
{
    GLadderActions = actions;
}

ILadderActions *LadderActions()
{
    return GLadderActions;
}

TLadderActionSet::TLadderActionSet(QObject *parent, std::function<TFrmLadder *()> target) : QObject(parent)
{
    for (const TLadderActionInfo &info : LadderActionTable()) {
        auto *action = new QAction(this);
        action->setObjectName(QLatin1String(info.Name));
        action->setIcon(Icons::OfAction(action->objectName()));
        // The table entry is captured by reference, so the table must stay in place as long as the
        // actions do.
        connect(action, &QAction::triggered, this, [target, &info] {
            if (TFrmLadder *form = target())
                form->RunLadderCommand(info.Operation);
        });
        FActions.insert(action->objectName(), action);
    }
    // Runs after the actions exist, since the menus look them up by name and share them.
    for (const TLadderMenuInfo &info : LadderMenus()) {
        auto menu = std::make_unique<QMenu>();
        menu->setObjectName(QLatin1String(info.Name));
        for (const char *name : info.Actions)
            menu->addAction(LadderAction(QLatin1String(name)));
        FMenus.push_back(std::move(menu));
    }
    Retranslate();
}

TLadderActionSet::~TLadderActionSet()
{
    // Another set may have been installed meanwhile, and that one must stay.
    if (LadderActions() == this)
        SetLadderActions(nullptr);
}

QMenu *TLadderActionSet::Menu(const QString &name) const
{
    for (const auto &menu : FMenus)
        if (menu->objectName() == name)
            return menu.get();
    return nullptr;
}

// Goes from the action's name through the menu table's Button entry to the menu's name, then looks
// up the menu made in the constructor.
QMenu *TLadderActionSet::DropDownOf(const QString &actionName) const
{
    for (const TLadderMenuInfo &info : LadderMenus())
        if (actionName == QLatin1String(info.Button))
            return Menu(QLatin1String(info.Name));
    return nullptr;
}

void TLadderActionSet::Retranslate()
{
    for (const TLadderActionInfo &info : LadderActionTable()) {
        QAction *action = LadderAction(QLatin1String(info.Name));
        action->setText(_(info.Caption));
        action->setToolTip(LadderActionHint(info));
    }
}
