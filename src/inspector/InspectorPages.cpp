/*
 * Maps each kind of inspected object to the functions that build, save, change or execute its
 * property page. Small factories wrap functions taking a concrete class into ones taking a
 * TInspected, and Pages() collects the results in one table. InspectorPageOf is the only way in
 * from outside. An empty function in an entry means that the page does not support that action, so
 * callers test it before the call.
 */
#include "inspector/InspectorPages.h"

#include "hardware/canopen/NetLocalCan.h"
#include "hardware/canopen/NetRemoteCan.h"
#include "inspector/grid/PropertyEdit.h"
#include "inspector/pages/CommPage.h"
#include "inspector/pages/ControllerPage.h"
#include "inspector/pages/DataTypePages.h"
#include "inspector/pages/DevicePage.h"
#include "inspector/pages/FramePage.h"
#include "inspector/pages/FramesetPage.h"
#include "inspector/pages/GraphPages.h"
#include "inspector/pages/NetLocalPage.h"
#include "inspector/pages/NetRemotePage.h"
#include "inspector/pages/OpcPages.h"
#include "inspector/pages/PouPage.h"
#include "inspector/pages/PowerPage.h"
#include "inspector/pages/RecipePages.h"
#include "inspector/pages/ScreenPage.h"
#include "inspector/pages/ScreenWidgetPage.h"
#include "inspector/pages/TaskPage.h"

#include <map>

// Declarations are enough for As and OwnerAs, which only cast a void pointer and bind a reference.
class TComm;
class TDevice;
class TDevices;
class TPOU;
class THMIWidget;

namespace {

// A page of objects of class T from its build and save functions.
template <typename T>
TInspectorPage PageOf(void (*build)(T &, TPropertyPage &), void (*save)(T &, TPropertyEdit &), bool rebuilt = true)
{
    TInspectorPage page;
    // The cast from void is unchecked: the object must have been stored as a pointer to this very
    // T, under the kind the page is registered for. Storing it as a pointer to a base or derived
    // class instead may give a wrong address.
    page.Build = [build](const TInspected &object, TPropertyPage &target) { build(object.As<T>(), target); };
    // A null save leaves Save empty instead of wrapping a null function, so the inspector's test
    // for it sees a page without save.
    if (save)
        page.Save = [save](const TInspected &object, TPropertyEdit &edit) { save(object.As<T>(), edit); };
    page.RebuiltByRefresh = rebuilt;
    return page;
}

// The page of a device's port: the port with the device that owns it.
TInspectorPage PortPage()
{
    TInspectorPage page;
    page.Build = [](const TInspected &object, TPropertyPage &target) {
        // Without its device a port cannot be described, so the page stays empty.
        if (object.Owner)
            BuildCommProperties(object.OwnerAs<TDevice>(), object.As<TComm>(), target);
    };
    page.Save = [](const TInspected &object, TPropertyEdit &edit) {
        if (object.Owner)
            SaveCommProperties(object.OwnerAs<TDevice>(), object.As<TComm>(), edit);
    };
    return page;
}

// A device's page also follows the panel's contrast slider as it moves.
TInspectorPage DevicePage()
{
    TInspectorPage page = PageOf(BuildDeviceProperties, SaveDeviceProperties);
    page.Change = [](const TInspected &object, const TPropertyItem &item, const QString &text) {
        ChangeDeviceProperties(object.As<TDevice>(), item, text);
    };
    return page;
}

// A field's page also runs its "Strings" button.
TInspectorPage ScreenWidgetPage()
{
    TInspectorPage page = PageOf(BuildScreenWidgetProperties, SaveScreenWidgetProperties);
    page.Execute = [](const TInspected &object, TPropertyItem &item) {
        ExecuteScreenWidgetItem(object.As<THMIWidget>(), item);
    };
    return page;
}

// The page of a network port or remote node: built for every kind, saved
// only for the kind S (CANopen) that has settings.
template <typename T, typename S>
TInspectorPage NetworkPage(void (*build)(T &, TPropertyPage &), void (*save)(S &, TPropertyEdit &))
{
    // T is named here because it cannot be deduced from the nullptr.
    TInspectorPage page = PageOf<T>(build, nullptr);
    page.Save = [save](const TInspected &object, TPropertyEdit &edit) {
        // The table knows only the general class, so the actual class is found at the time of the
        // edit. For an object that is not an S the edit passes through with nothing stored. The
        // cast needs the full class, hence the two CANopen includes above.
        if (auto *kind = dynamic_cast<S *>(&object.As<T>()))
            save(*kind, edit);
    };
    return page;
}

const std::map<TInspectedKind, TInspectorPage> &Pages()
{
    using K = TInspectedKind;
    // Built once, on the first call, and constant afterwards, so the pointers InspectorPageOf
    // hands out stay valid. A false as last argument keeps a requested refresh from rebuilding
    // that page; a new selection or a language switch still builds it. Entries with nullptr name
    // their class explicitly, as the template cannot deduce it from there.
    static const std::map<TInspectedKind, TInspectorPage> pages = {
        {K::Controller, PageOf(BuildControllerProperties, SaveControllerProperties)},
        {K::Task, PageOf(BuildTaskProperties, SaveTaskProperties)},
        {K::Pou, PageOf<TPOU>(BuildPOUProperties, nullptr)},
        {K::DataType, PageOf(BuildStructProperties, SaveStructProperties, false)},
        {K::DataTypeMember, PageOf(BuildDataTypeMemberProperties, SaveDataTypeMemberProperties, false)},
        {K::Recipes, PageOf(BuildRecipesProperties, SaveRecipesProperties)},
        {K::RecipeFrame, PageOf(BuildRecipeFrameProperties, SaveRecipeFrameProperties)},
        {K::Graph, PageOf(BuildGraphProperties, SaveGraphProperties)},
        {K::GraphItem, PageOf(BuildGraphItemProperties, SaveGraphItemProperties)},
        {K::OPC, PageOf(BuildOPCProperties, SaveOPCProperties, false)},
        {K::OPCGroup, PageOf(BuildOPCGroupProperties, SaveOPCGroupProperties, false)},
        {K::OPCItem, PageOf(BuildOPCItemProperties, SaveOPCItemProperties, false)},
        {K::Device, DevicePage()},
        {K::Comm, PortPage()},
        {K::Screen, PageOf(BuildScreenProperties, SaveScreenProperties)},
        {K::ScreenWidget, ScreenWidgetPage()},
        {K::Devices, PageOf<TDevices>(BuildDevices, nullptr, false)},
        {K::FramesetContainer, PageOf(BuildFramesetContainerProperties, SaveFramesetContainerProperties)},
        {K::AccessPathFrame, PageOf(BuildAccessPathFrameProperties, SaveAccessPathFrameProperties)},
        {K::NetLocal, NetworkPage(BuildNetLocalProperties, SaveNetLocalCanProperties)},
        {K::NetRemote, NetworkPage(BuildNetRemoteProperties, SaveNetRemoteCanProperties)},
    };
    return pages;
}

} // namespace

const TInspectorPage *InspectorPageOf(TInspectedKind kind)
{
    // A lookup that adds nothing; None is the one kind without an entry.
    const auto found = Pages().find(kind);
    return found == Pages().end() ? nullptr : &found->second;
}
