/*
 * Fills the property page of one panel screen and writes edited items back to it. The two
 * directions meet in the item keys: the build gives each editable item a key such as "name", and
 * the save compares that key to choose the setter. Before adding items, the build finds the
 * controller that owns the screen; its device profile decides which target items appear and its
 * online state makes them read-only. A new name takes a longer way, through the project, because
 * other objects refer to screens by name.
 */
#include "inspector/pages/ScreenPage.h"

#include "hardware/catalog/DeviceProfile.h"
#include "hardware/catalog/Metadata.h"
#include "hardware/devices/Devices.h"
#include "hardware/panel/HMI.h"
#include "inspector/grid/PanelValueLists.h"
#include "inspector/grid/PropertyEdit.h"
#include "model/services/CurrentController.h"
#include "model/services/EnumTexts.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"

namespace {

TPropertyItem &Add(TPropertyCategory &category, TPropertyItemKind kind, const QString &caption, const QString &value,
                   const QString &key, bool readOnly)
{
    return category.Add(kind, caption, value, key).SetReadOnly(readOnly);
}

// The screen's own F-key targets, offered only for the leading keys that
// may navigate and that the panel hands to navigation.
void FKeyTargets(TPropertyCategory &general, const THMIScreen &screen, const THMI &panel, const TDeviceProfile &profile,
                 bool readOnly)
{
    // A profile that doesn't state f_navigation counts as "false", so its screens get no F-key
    // items.
    if (profile.GetProperty(QStringLiteral("f_navigation"), QStringLiteral("false")) != QLatin1String("true"))
        return;
    const int flexible = MetadataInteger(profile.Metadata, QStringLiteral("max_key_flexible"), 0);
    // Keys count from 1, and n goes into both caption and key: n = 3 gives "Target F3" and
    // "keyF3", from which the save takes the number again. With the default of 0 flexible keys the
    // loop adds nothing.
    for (int n = 1; n <= flexible; ++n)
        if (IsNavigationTarget(panel.GetKeyFTarget(n)))
            Add(general, TPropertyItemKind::List, _("Target F") + QString::number(n), screen.GetKeyFTarget(n),
                QStringLiteral("keyF%1").arg(n), readOnly)
                .SetLines(FillScreenTargets(panel));
}

void SaveName(THMIScreen &screen, TPropertyEdit &edit)
{
    // Targets are plain texts, so a screen whose name reads as a navigation target could not be
    // told from that target.
    if (IsNavigationTarget(edit.Text()))
        return edit.Refuse(_("Invalid name for screen."));
    // The rename needs both the owning controller and an open project; without either the edit is
    // turned down with no message.
    TController *controller = ControllerOfScreen(screen);
    TProject *project = CurrentProject();
    if (!controller || !project)
        return edit.RefuseSilently();
    // A name taken by another screen throws "Name already exists".
    project->RenameScreen(controller, &screen, false, edit.Text());
}

} // namespace

TController *ControllerOfScreen(const THMIScreen &screen)
{
    if (const TProject *project = CurrentProject())
        for (int i = 0; i < project->Controllers().Count(); ++i) {
            TController *controller = project->Controllers().GetItem(i);
            // Ownership is decided by the address of the screen list, not by names or ids, which
            // may repeat between controllers. HMI() is tested first because a controller may have
            // no panel.
            if (controller->HMI() && &controller->HMI()->HMIScreens() == screen.Screens())
                return controller;
        }
    return CurrentController();
}

void BuildScreenProperties(THMIScreen &screen, TPropertyPage &page)
{
    TController *controller = ControllerOfScreen(screen);
    const TDevice *device = controller ? controller->Devices()->GetFirst(DC_HMI) : nullptr;
    // Leaving before the first category is added keeps the page empty.
    if (!device || !device->Profile || !controller->HMI())
        return;
    const TDeviceProfile &profile = *device->Profile;
    const THMI &panel = *controller->HMI();
    const bool readOnly = controller->IsProgrammingOnline();
    TPropertyCategory &general = page.Add(_("General"));
    // The id carries no key and is read-only in every state, so no branch of the save answers to
    // it.
    general.Add(TPropertyItemKind::Text, _("Id"), QString::number(screen.ScreenId())).SetReadOnly();
    Add(general, TPropertyItemKind::Text, _("Name"), screen.Name(), QStringLiteral("name"), readOnly);
    Add(general, TPropertyItemKind::List, _("Security Level"), SecurityLevelToText(screen.SecurityAccess()),
        QStringLiteral("securityLevel"), readOnly)
        .SetLines(FillSecurityLevels());
    // The default here is "true", the opposite of f_navigation: a profile that says nothing about
    // S keys gets both targets.
    if (profile.GetProperty(QStringLiteral("hasSKeys"), QStringLiteral("true")) == QLatin1String("true")) {
        const QStringList targets = FillScreenTargets(panel);
        Add(general, TPropertyItemKind::List, _("Target S1"), screen.DestinationScreenS1(), QStringLiteral("targetS1"),
            readOnly)
            .SetLines(targets);
        Add(general, TPropertyItemKind::List, _("Target S2"), screen.DestinationScreenS2(), QStringLiteral("targetS2"),
            readOnly)
            .SetLines(targets);
    }
    FKeyTargets(general, screen, panel, profile, readOnly);
    Add(general, TPropertyItemKind::Text, _("Description"), screen.Comment(), QStringLiteral("description"), readOnly);
    Add(general, TPropertyItemKind::List, _("Navigation"), THMIScreen::NavigationToString(screen.NavigationStyle()),
        QStringLiteral("navigation"), readOnly)
        .SetLines(FillNavigationStyles());
}

void SaveScreenProperties(THMIScreen &screen, TPropertyEdit &edit)
{
    screen.SetModified();
    const QString &text = edit.Text();
    const QString &key = edit.Item().Key();
    // These keys must match the ones given in BuildScreenProperties. The F keys are matched by
    // containing "keyF", so another key with that text in it would have to be tested before them.
    if (edit.Is("name"))
        SaveName(screen, edit);
    else if (edit.Is("securityLevel"))
        screen.SetSecurityAccess(TextToSecurityLevel(text));
    else if (edit.Is("targetS1"))
        screen.SetDestinationScreenS1(text);
    else if (edit.Is("targetS2"))
        screen.SetDestinationScreenS2(text);
    else if (key.contains(QLatin1String("keyF")))
        screen.SetKeyFTarget(PanelKeyNumber(key, 4), text);
    else if (edit.Is("description"))
        screen.SetComment(text);
    else if (edit.Is("navigation"))
        screen.SetNavigationStyle(THMIScreen::GetNavigationStyle(text));
}
