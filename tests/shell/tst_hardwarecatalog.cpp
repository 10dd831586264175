// Placing catalog devices (by the placement rule, a double click in the
// catalog window and a drag onto the project tree), the catalog's lists,
// the library window, and the device pages edited in the Properties panel,
// on a copy of the example project.
#include "hardware/catalog/CatalogTreeModel.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/catalog/GlobalHardware.h"
#include "hardware/catalog/Metadata.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "inspector/Inspector.h"
#include "inspector/ui/FrmProperties.h"
#include "inspector/ui/PropertyGrid.h"
#include "inspector/ui/PropertyGridModel.h"
#include "model/app/App.h"
#include "model/library/Library.h"
#include "model/pou/POU.h"
#include "model/services/CurrentController.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/catalog/CatalogPlacement.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/ui/FrmHardwareCatalog.h"
#include "shell/ui/FrmLibrary.h"
#include "shell/ui/ManagerForm.h"
#include "support/BuildFixtures.h"
#include "support/SampleProject.h"
#include "support/Workbench.h"

#include <QComboBox>
#include <QDockWidget>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QMimeData>
#include <QTreeView>
#include <QTreeWidget>
#include <QWindow>
#include <QtTest>

using namespace K7Test;

namespace {

// Checks how catalog devices get into a controller's hardware and how the project tree, catalog,
// library and Properties follow. The rule tests ask PlacementOf, PlaceCatalogDevice and
// AcceptsCatalogDrop directly on a sample project; the window tests open a project copy in a
// TWorkbench and act through its views. The helpers here find profiles by code, turn tree nodes
// into view indexes and replay drags. Placing a device can rebuild tree nodes, so the tests keep
// device pointers or slot numbers across a change and look nodes and indexes up again afterwards.
TDeviceProfile *Profile(int code)
{
    return ShippedCatalog().DevicesProfiles.FindProfile(code);
}

// Every caption below an index of a view's model, depth first.
void Captions(const QAbstractItemModel &model, const QModelIndex &parent, QStringList &out)
{
    // A caption is added before those of its children. A leaf has no rows, which ends the
    // recursion.
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex index = model.index(r, 0, parent);
        out << index.data().toString();
        Captions(model, index, out);
    }
}

QStringList Captions(const QAbstractItemModel &model)
{
    // The invalid index passed as parent stands for the model's root, so the top-level rows are
    // included.
    QStringList out;
    Captions(model, {}, out);
    return out;
}

// The view index of a catalog device by its model code.
QModelIndex CatalogIndex(const QTreeView &view, const QString &model)
{
    // The caption continues after the model code, so only its start is compared; the search goes
    // below the classes and stops at one hit.
    const QModelIndexList found = view.model()->match(view.model()->index(0, 0), Qt::DisplayRole, model, 1,
                                                      Qt::MatchStartsWith | Qt::MatchRecursive);
    // Without a hit this is an invalid index, not an error; callers that depend on the device have
    // to check it.
    return found.value(0);
}

// The view works on a proxy of the tree model, so a source index cannot be used on it directly.
// The node must be a current one: after a change of the hardware it has to be fetched again with
// FindNode.
QModelIndex ViewIndex(const TWorkbench &w, const TTreeNode *node)
{
    const auto *proxy = static_cast<const QIdentityProxyModel *>(w.Form->Manager()->Tree()->model());
    return proxy->mapFromSource(w.Form->TreeModel().IndexOf(node));
}

// A module for a rack's slot of the controller's family.
TDeviceProfile *SlotModule(const TController &controller)
{
    // The codes are tried in order and the first that fits the family wins. Both must exist in the
    // shipped catalog, because InFamily is called on the result directly.
    for (int code : {303, 1203})
        if (Profile(code)->InFamily(controller.Family()->Code))
            return Profile(code);
    return nullptr;
}

// Carries catalog data over the project tree to a point and drops it
// there, as the catalog's drag ends: true when the tree took it.
bool DropOnTree(QTreeView &tree, const QPoint &point, const QMimeData &mime)
{
    // The events go to the viewport, which is where Qt delivers drags of a scroll area, so the
    // point is in viewport coordinates.
    QDragEnterEvent enter(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &enter);
    QDragMoveEvent move(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // As in a real drag, no move follows a refused enter. The move event starts out ignored, so a
    // refused enter also ends in the return below.
    if (enter.isAccepted())
        QApplication::sendEvent(tree.viewport(), &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &drop);
    return drop.isAccepted();
}

// Lists direct children only, in tree order. A null item gives an empty list, so the result of a
// failed lookup can be passed in.
QStringList Children(const QTreeWidgetItem *item)
{
    QStringList out;
    for (int i = 0; item && i < item->childCount(); ++i)
        out << item->child(i)->text(0);
    return out;
}

// Finds a direct child by its exact caption in column 0; the first one wins, and a null item gives
// nullptr.
QTreeWidgetItem *Child(const QTreeWidgetItem *item, const QString &caption)
{
    for (int i = 0; item && i < item->childCount(); ++i)
        if (item->child(i)->text(0) == caption)
            return item->child(i);
    return nullptr;
}

// The example project's controller of that family, or nullptr.
TController *ControllerOfFamily(const TProject &project, const char *family)
{
    for (int i = 0; i < project.Controllers().Count(); ++i)
        if (project.Controllers()[i]->Family()->Name == QLatin1String(family))
            return project.Controllers()[i];
    return nullptr;
}

// The caption as the property grid takes it for an edit. The device stores a different text for
// it, aBiCounter41.
const QString Bi41A = QStringLiteral("A - Bi-Directional Counter - 4:1");

// The marker text keeps a key that is missing apart from one stored with an empty value.
QString Stored(const TDevice &device, const char *key)
{
    return MetadataValue(device.Metadata, QLatin1String(key), QStringLiteral("<absent>"));
}

} // namespace

// Qt Test calls a slot ending in _data before the slot of the same name and then runs that slot
// once per row. The other slots run once.
class TestHardwareCatalog : public QObject {
    Q_OBJECT

private slots:
    void placement_data();
    void placement();
    void placementNeedsAChassisWithSlots();
    void dropRules_data();
    void dropRules();
    void catalogListsAvailableDevicesOfTheFamily();
    void emptyWithoutProject();
    void doubleClickFillsTheFirstFreeSlot();
    void dragOntoAnEmptySlotPlacesIt();
    void dropKeepsOpenNodesOpen_data();
    void dropKeepsOpenNodesOpen();
    void languageSwitchKeepsOpenNodesOpen();
    void deviceNodesTradePlacesAndOpenTheCatalog();
    void channelEditRebuildsThePageAndRefusalsSayOnce();
    void libraryListsSystemLibrariesAndTheApplication();
};

void TestHardwareCatalog::placement_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<int>("emptied"); // a slot of the rack emptied first, -1 none
    // The kind is carried as an int because the column then needs no metatype of its own for the
    // enum.
    QTest::addColumn<int>("kind");
    // Read only when the kind is InSlot; the other rows put -1 there.
    QTest::addColumn<int>("slot");

    // The sample's K7M rack: 8 slots, CPU, input and CANopen modules in 0..2.
    QTest::newRow("CPU on a busy slot 0") << 101 << -1 << int(TPlacement::Nowhere) << -1;
    // The same CPU as in the row above: with slot 0 emptied it goes there, although slot 3 was
    // free in both cases.
    QTest::newRow("CPU on a free slot 0") << 101 << 0 << int(TPlacement::InSlot) << 0;
    // With 8 slots numbered from 0 the last is 7, so the supply passes over the free slots from 3
    // on.
    QTest::newRow("supply to the last slot") << 901 << -1 << int(TPlacement::InSlot) << 7;
    QTest::newRow("module to the first free slot") << 303 << -1 << int(TPlacement::InSlot) << 3;
    // Slot 1 is emptied first, so the lowest free slot is 1 and no longer 3.
    QTest::newRow("module into a freed slot") << 303 << 1 << int(TPlacement::InSlot) << 1;
    QTest::newRow("rack at the top") << 201 << -1 << int(TPlacement::TopLevel) << -1;
    QTest::newRow("panel at the top") << 801 << -1 << int(TPlacement::TopLevel) << -1;
    QTest::newRow("CPU with panel at the top") << 1101 << -1 << int(TPlacement::TopLevel) << -1;
}

void TestHardwareCatalog::placement()
{
    QFETCH(int, profile);
    QFETCH(int, emptied);
    QFETCH(int, kind);
    // Each row gets a fresh project, so a slot emptied for one row is not empty in the next.
    TSampleProjectFixture sample;
    TDevices &devices = *sample.Controllers.Modular->Devices();
    TDevice *rack = devices.GetFirst(DC_CHASSIS);
    if (emptied >= 0)
        devices.EmptyDevice(devices.GetSlotDevice(rack, emptied));
    // PlacementOf sees the device class alone; it only answers where a device would go and changes
    // nothing.
    const TPlacement placement = PlacementOf(Profile(profile)->DeviceClass, devices);
    QCOMPARE(int(placement.Kind), kind);
    // Parent and slot are compared for InSlot only; for the other kinds just the kind counts.
    if (placement.Kind == TPlacement::InSlot) {
        QCOMPARE(placement.Parent, rack);
        QTEST(int(placement.Slot->PhysicalSlot), "slot");
        // An empty slot is a device of its own that has no profile, so the slot found must exist
        // and have none.
        QVERIFY(!placement.Slot->Profile);
    }
}

// Takes one controller through a series of states: no chassis, a chassis without a slot count,
// full racks, one slot freed, and finally the refusals of PlaceCatalogDevice. Each part starts
// from what the one before left, so their order matters.
void TestHardwareCatalog::placementNeedsAChassisWithSlots()
{
    TSampleProjectFixture sample;
    TController &controller = *sample.Project->AddController(ShippedCatalog().Families.Find(QStringLiteral("K7M")));
    TDevices &devices = *controller.Devices();
    // No chassis at all.
    while (devices.GetFirst(DC_CHASSIS))
        devices.Delete(devices.GetFirst(DC_CHASSIS));
    QCOMPARE(int(PlacementOf(3, devices).Kind), int(TPlacement::Nowhere));
    QCOMPARE(int(PlacementOf(DC_POWER, devices).Kind), int(TPlacement::Nowhere));
    // With nowhere to put it, the placing call reports false as well, not just the rule.
    QVERIFY(!PlaceCatalogDevice(&controller, *Profile(303), nullptr));
    // A chassis whose profile has no I/O group has no slot count.
    TDeviceProfile bare;
    // Only the class is set, so the device counts as a chassis while its profile has nothing to
    // tell the number of slots.
    bare.DeviceClass = DC_CHASSIS;
    devices.Add(&bare);
    QCOMPARE(int(PlacementOf(DC_POWER, devices).Kind), int(TPlacement::Nowhere));
    QCOMPARE(int(PlacementOf(3, devices).Kind), int(TPlacement::Nowhere));
    // Removes the bare chassis again, so that the next part starts without one.
    devices.Delete(devices.GetFirst(DC_CHASSIS));

    // Two full racks and a third with an empty slot: the third is not
    // tried. (The family takes two racks: the third is put there by hand.)
    for (int r = 0; r < 2; ++r)
        devices.Add(nullptr, nullptr, Profile(201), 0);
    // This overload puts the rack in without the limit of two; its empty slot is then made by hand
    // as a child device without a profile.
    TDevice *third = devices.Add(Profile(201));
    devices.Add()->Parent = third;
    std::vector<TDevice *> racks;
    // Walks the chassis in the order of the device list. The checks below rely on the third rack
    // coming last.
    for (TDevice *rack = devices.GetFirst(DC_CHASSIS); rack; rack = devices.GetNext(rack))
        racks.push_back(rack);
    QCOMPARE(racks.size(), size_t(3));
    QCOMPARE(racks[2], third);
    for (int r = 0; r < 2; ++r)
        for (int s = 0; s < 4; ++s)
            devices.Add(devices.GetSlotDevice(racks[size_t(r)], s), racks[size_t(r)], Profile(301), s);
    // Shows that a free slot does exist, so the Nowhere that follows comes from the rule of two
    // racks and not from a lack of room.
    QVERIFY(devices.GetFirstFreeSlot(racks[2]));
    QCOMPARE(int(PlacementOf(3, devices).Kind), int(TPlacement::Nowhere));
    // With a slot of the second free, the module goes there.
    devices.EmptyDevice(devices.GetSlotDevice(racks[1], 2));
    const TPlacement second = PlacementOf(3, devices);
    // The first rack is still full, so the search moves on to the second, where slot 2 was just
    // emptied.
    QCOMPARE(second.Parent, racks[1]);

    // Nothing without a controller or while programming online; a profile
    // of another family silently.
    sample.Dialogs.Shown.clear();
    QVERIFY(!PlaceCatalogDevice(nullptr, *Profile(303), nullptr));
    controller.SetIsProgrammingOnline(true);
    QVERIFY(!PlaceCatalogDevice(&controller, *Profile(303), nullptr));
    controller.SetIsProgrammingOnline(false);
    // Two refused calls, two messages, in the order of the calls: the missing controller first,
    // then the online state.
    QCOMPARE(sample.Dialogs.Texts(),
             (QStringList{"No controller selected",
                          "Modify hardware configuration during online programming is not allowed."}));
    QVERIFY(!PlaceCatalogDevice(&controller, *Profile(1201), nullptr)); // a K7S module
    // Still two messages: the refusal of the K7S module added none.
    QCOMPARE(sample.Dialogs.Shown.size(), size_t(2));
    // The same call as before succeeds once the controller is offline. It finds slot 2 of the
    // second rack, which is still empty because PlacementOf only looked at it and the refused
    // calls placed nothing.
    QVERIFY(PlaceCatalogDevice(&controller, *Profile(303), nullptr));
}

// Each row names a catalog device, the node it is dropped on and the expected answer. Racks and
// panels are taken by the Hardware folder or by a device of their own kind, modules by a slot,
// whether empty or filled.
void TestHardwareCatalog::dropRules_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<QString>("target"); // "hardware", "rack", "cpu", "slot", "panel"
    QTest::addColumn<bool>("accepted");

    QTest::newRow("rack on Hardware") << 201 << "hardware" << true;
    QTest::newRow("panel on Hardware") << 808 << "hardware" << true;
    QTest::newRow("module on Hardware") << 303 << "hardware" << false;
    QTest::newRow("module on an empty slot") << 303 << "slot" << true;
    // The target is a slot that already holds the CPU: being filled does not make the drop rule
    // refuse a module.
    QTest::newRow("module on a module") << 303 << "cpu" << true;
    QTest::newRow("module on the rack") << 303 << "rack" << false;
    QTest::newRow("rack on the rack") << 203 << "rack" << true;
    QTest::newRow("rack on a slot") << 203 << "slot" << false;
    QTest::newRow("panel on the panel") << 808 << "panel" << true;
    QTest::newRow("panel on the rack") << 808 << "rack" << false;
    // Module 303 is accepted on this same slot, so here it is the family that decides.
    QTest::newRow("module of another family") << 1201 << "slot" << false;
}

void TestHardwareCatalog::dropRules()
{
    QFETCH(int, profile);
    QFETCH(QString, target);
    TSampleProjectFixture sample;
    TProjectTreeModel tree;
    tree.ShowProject(*sample.Project);
    TController &controller = *sample.Controllers.Modular;
    TDevices &devices = *controller.Devices();
    TDevice *rack = devices.GetFirst(DC_CHASSIS);
    // The cast of the first branch gives the whole chain the type void *, which the node lookup
    // takes. The target "hardware" ends up as nullptr.
    const void *data = target == QLatin1String("rack")    ? static_cast<void *>(rack)
                       : target == QLatin1String("cpu")   ? devices.GetFirst(DC_CPU)
                       : target == QLatin1String("slot")  ? devices.GetFirstFreeSlot(rack)
                       : target == QLatin1String("panel") ? devices.GetFirst(DC_HMI)
                                                          : nullptr;
    // A null pointer stands for the Hardware folder, which is no device and is reached through the
    // controller's folders.
    const TTreeNode *node = data ? tree.FindNode(data) : tree.Folders(&controller)->Hardware;
    QVERIFY(node);
    QTEST(AcceptsCatalogDrop(tree, node, *Profile(profile)), "accepted");
    // Online programming overrides the table: the rows expected to be accepted must now be refused
    // too.
    controller.SetIsProgrammingOnline(true);
    QVERIFY(!AcceptsCatalogDrop(tree, node, *Profile(profile)));
}

void TestHardwareCatalog::catalogListsAvailableDevicesOfTheFamily()
{
    TCatalogTreeModel model;
    // Fills a bare model without any window, so the lists are checked apart from the catalog
    // panel.
    ShippedCatalog().BuildCatalogTree(model, ShippedCatalog().Families.Find(QStringLiteral("K7M")));
    const QStringList captions = Captions(model);
    QVERIFY(captions.contains(QStringLiteral("CPUs")));
    QVERIFY(captions.contains(QStringLiteral("7100.10     CPU 8 inputs 6 outputs, two serial ports")));
    QVERIFY(captions.contains(QStringLiteral("7010.08     Digital input 8 x 24 Vdc")));
    // Unavailable, and of another family.
    QVERIFY(!captions.filter(QStringLiteral("7010.32")).size());
    // The filter looks for the code anywhere in a caption, so the device would be noticed under
    // whatever description it has.
    QVERIFY(!captions.filter(QStringLiteral("8100.10")).size());
    QVERIFY(!captions.contains(QStringLiteral("Expansion modules")));
}

// No project is opened here, so both panels must come up empty instead of listing some default
// family.
void TestHardwareCatalog::emptyWithoutProject()
{
    TWorkbench w;
    TFrmHardwareCatalog &catalog = w.Form->HardwareCatalog();
    w.Form->ShowDockWindow(&catalog, sdsShow);
    QVERIFY(catalog.isVisible());
    QCOMPARE(catalog.FamilyBox()->count(), 0);
    QCOMPARE(catalog.Tree()->model()->rowCount(), 0);
    QCOMPARE(w.Form->Library().Tree()->topLevelItemCount(), 0);
    // Ties the positions 5 and 7 in DockPanels() to the catalog and the library; a new order of
    // the panels would show here.
    QCOMPARE(w.Form->Dock(QLatin1String(TMainForm::DockPanels()[5].Key))->widget(), &catalog);
    QCOMPARE(w.Form->Dock(QLatin1String(TMainForm::DockPanels()[7].Key))->widget(), &w.Form->Library());
}

void TestHardwareCatalog::doubleClickFillsTheFirstFreeSlot()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    QVERIFY(w.Project());
    TController *k7m = ControllerOfFamily(*w.Project(), "K7M");
    QVERIFY(k7m);
    w.SelectController(k7m);
    TFrmHardwareCatalog &catalog = w.Form->HardwareCatalog();
    // "View Hardware Catalog" of the Hardware folder.
    w.Select(w.Form->TreeModel().Folders(k7m)->Hardware);
    // The catalog is opened through the folder's context menu, so the menu entry is tested along
    // with the placing.
    w.Popup("PmHardware", "View Hardware Catalog");
    QVERIFY(catalog.isVisible());
    QCOMPARE(catalog.FamilyBox()->currentText(), QStringLiteral("K7 Modular"));

    TDevices &devices = *k7m->Devices();
    TDevice *rack = devices.GetFirst(DC_CHASSIS);
    TDevice *free = devices.GetFirstFreeSlot(rack);
    QVERIFY(free);
    // The slot number is kept because the slot is read again by number once it has been filled.
    const int slot = free->PhysicalSlot;
    const QModelIndex input = CatalogIndex(*catalog.Tree(), QStringLiteral("7010.08"));
    QVERIFY(input.isValid());
    catalog.Tree()->setCurrentIndex(input);
    // Making the device current is enough to show its features, before anything is placed.
    QCOMPARE(catalog.InfoLabel()->text(), Profile(301)->Features);
    catalog.PlaceDevice(input);
    TDevice *placed = devices.GetSlotDevice(rack, slot);
    QVERIFY(placed && placed->Profile && placed->Profile->Code == 301);
    // Placing a device has to mark the project as changed, or it could be closed without the new
    // module being saved.
    QVERIFY(!w.Project()->Saved());
    QCOMPARE(w.Form->Manager()->SelectedNode(), w.Form->TreeModel().FindNode(placed));
}

void TestHardwareCatalog::dragOntoAnEmptySlotPlacesIt()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    // This is the first controller, whatever its family, which is why the module to drop comes
    // from SlotModule and not from a fixed code.
    TController *controller = w.Project()->Controllers()[0];
    w.SelectController(controller);
    TDevices &devices = *controller->Devices();
    TDevice *rack = devices.GetFirst(DC_CHASSIS);
    TDevice *free = devices.GetFirstFreeSlot(rack);
    QVERIFY(free);
    const int slot = free->PhysicalSlot;
    QTreeView *tree = w.Form->Manager()->Tree();
    // An item under a closed parent has no rectangle in the view, so the tree is opened before the
    // drop point is worked out.
    tree->expandAll();
    const QModelIndex at = ViewIndex(w, w.Form->TreeModel().FindNode(free));
    QVERIFY(at.isValid());
    // The slot must be scrolled into the viewport, since the drop is aimed at a point and the tree
    // finds the node under it.
    tree->scrollTo(at);
    const QPoint point = tree->visualRect(at).center();

    TDeviceProfile *profile = SlotModule(*controller);
    QVERIFY(profile);
    QMimeData mime;
    // The drag carries the family code next to the profile, in the same format that the catalog
    // itself hands out.
    mime.setData(QLatin1String(CatalogMimeType), CatalogDragData(*profile, controller->Family()->Code));
    // Not on the controller's node.
    QVERIFY(!DropOnTree(
        *tree, tree->visualRect(ViewIndex(w, w.Form->TreeModel().Folders(controller)->Controller)).center(), mime));
    // The same pointer proves that the refused drop left the slot's device alone.
    QVERIFY(devices.GetSlotDevice(rack, slot) == free);

    // The point was worked out before the refused drop and still holds, because nothing has
    // scrolled or rebuilt the tree since.
    QVERIFY(DropOnTree(*tree, point, mime));
    TDevice *placed = devices.GetSlotDevice(rack, slot);
    QVERIFY(placed && placed->Profile && placed->Profile->Code == profile->Code);
    QVERIFY(w.Form->HardwareCatalog().isVisible());
    QCOMPARE(w.Form->Manager()->SelectedNode(), w.Form->TreeModel().FindNode(placed));
    // The rack stays open, its new module in view, for the next drop.
    QVERIFY(tree->isExpanded(ViewIndex(w, w.Form->TreeModel().FindNode(rack))));
}

void TestHardwareCatalog::dropKeepsOpenNodesOpen_data()
{
    // One row fills a slot inside the open rack, the other adds a second rack beside it; both
    // rebuild the same folder.
    QTest::addColumn<bool>("ontoFolder");
    QTest::newRow("a module into an empty slot") << false;
    QTest::newRow("a rack onto the Hardware folder") << true;
}

// A drop builds the Hardware folder's nodes anew: every node the user had
// open opens again, not only the way to the new device.
void TestHardwareCatalog::dropKeepsOpenNodesOpen()
{
    QFETCH(bool, ontoFolder);
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    TController *controller = w.Project()->Controllers()[0];
    w.SelectController(controller);
    TDevices &devices = *controller->Devices();
    TDevice *rack = devices.GetFirst(DC_CHASSIS);
    TProjectTreeModel &model = w.Form->TreeModel();
    const TTreeNode *rackNode = model.FindNode(rack);
    // A module of the rack with nodes of its own (ports, network nodes).
    const TTreeNode *module = FirstNode(rackNode, [&](const TTreeNode &node) {
        // The rack's own node is a device with children too and has to be left out, or it would be
        // the first match.
        return &node != rackNode && node.Kind == tnkDevice && !node.Children.empty();
    });
    QVERIFY(module);
    // The node itself does not outlive the rebuild, so the device behind it is kept to find its
    // new node later.
    const void *moduleDevice = module->Data;
    QTreeView *tree = w.Form->Manager()->Tree();
    const TTreeNode *hardware = model.Folders(controller)->Hardware;
    // Opens the way from the folder down to the module; the module's own state is what a plain
    // reveal of the new device would not restore.
    for (const TTreeNode *node : {hardware, rackNode, module})
        tree->expand(ViewIndex(w, node));

    const TTreeNode *target = hardware;
    // For the drop onto the folder the profile of the existing rack is used again, which is sure
    // to fit the controller's family.
    TDeviceProfile *profile = rack->Profile;
    if (!ontoFolder) {
        target = model.FindNode(devices.GetFirstFreeSlot(rack));
        profile = SlotModule(*controller);
    }
    QVERIFY(target && profile);
    const QModelIndex at = ViewIndex(w, target);
    tree->scrollTo(at);
    QMimeData mime;
    mime.setData(QLatin1String(CatalogMimeType), CatalogDragData(*profile, controller->Family()->Code));
    // Counts devices with a profile instead of all devices: an empty slot is in the list as well,
    // so filling one need not change the total.
    const auto fitted = [&devices] {
        int count = 0;
        for (int i = 0; i < devices.Count(); ++i)
            count += devices[i]->Profile != nullptr;
        return count;
    };
    const int before = fitted();
    QVERIFY(DropOnTree(*tree, tree->visualRect(at).center(), mime));
    QVERIFY(fitted() > before);
    // Gives work queued by the drop a chance to run, so that the tree is checked in its final
    // state.
    QCoreApplication::processEvents();
    QVERIFY(tree->isExpanded(ViewIndex(w, model.FindNode(rack))));
    // The kept device pointer leads to the module's new node, which must be open again like the
    // old one.
    QVERIFY(tree->isExpanded(ViewIndex(w, model.FindNode(moduleDevice))));
}

// Tools > Set Language builds the catalog anew in the other language: the
// class and the subclass the user opened stay open, the others closed.
void TestHardwareCatalog::languageSwitchKeepsOpenNodesOpen()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    w.SelectController(ControllerOfFamily(*w.Project(), "K7M"));
    TFrmHardwareCatalog &catalog = w.Form->HardwareCatalog();
    w.Form->ShowDockWindow(&catalog, sdsShow);
    QTreeView *tree = catalog.Tree();
    // The model object stays the same over the language switch while its contents are rebuilt, so
    // this pointer can be used to the end of the test.
    const QAbstractItemModel *model = tree->model();
    // The last class with a subclass of devices, so that one before it stays closed.
    int classRow = -1, subRow = -1;
    // Each hit overwrites the one before, so the rows left at the end belong to the last class and
    // its last subclass that holds devices.
    for (int c = 0; c < model->rowCount(); ++c)
        for (int s = 0; s < model->rowCount(model->index(c, 0)); ++s)
            if (model->rowCount(model->index(s, 0, model->index(c, 0))) > 0) {
                classRow = c;
                subRow = s;
            }
    // Row 0 would not do: the first class is the one expected to stay closed, so the opened class
    // has to be another.
    QVERIFY(classRow > 0);
    // Builds its indexes anew on each call, because those from before a rebuild are no longer
    // valid. The three flags stand for the opened class, the opened subclass and the first class,
    // so true, true, false is the state to keep.
    const auto opened = [&] {
        const QModelIndex open = model->index(classRow, 0);
        return QList<bool>{tree->isExpanded(open), tree->isExpanded(model->index(subRow, 0, open)),
                           tree->isExpanded(model->index(0, 0))};
    };
    tree->expand(model->index(classRow, 0));
    tree->expand(model->index(subRow, 0, model->index(classRow, 0)));
    const QString english = model->index(classRow, 0).data().toString();
    w.Trigger("ActionPortuguese");
    // A changed caption proves that the catalog was really rebuilt; without this the open nodes
    // would prove nothing.
    QVERIFY2(model->index(classRow, 0).data().toString() != english, qPrintable(english));
    QCOMPARE(opened(), (QList<bool>{true, true, false}));
    // Switching back tests the rebuild in the other direction and also restores English for the
    // slots that follow, which compare English texts.
    w.Trigger("ActionEnglish");
    QCOMPARE(model->index(classRow, 0).data().toString(), english);
    QCOMPARE(opened(), (QList<bool>{true, true, false}));
}

// A module dragged in the project tree onto another module trades places
// with it; double-clicking a device shows the catalog.
void TestHardwareCatalog::deviceNodesTradePlacesAndOpenTheCatalog()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    TController *controller = w.Project()->Controllers()[0];
    w.SelectController(controller);
    TDevices &devices = *controller->Devices();
    TDevice *module = nullptr;
    TDevice *power = nullptr;
    // Takes the first module of class 3 and the last supply, two devices of different classes in
    // different slots.
    for (int i = 0; i < devices.Count(); ++i)
        if (devices[i]->DeviceClass() == 3)
            module = module ? module : devices[i];
        else if (devices[i]->DeviceClass() == DC_POWER)
            power = devices[i];
    QVERIFY(module && power);
    // Both numbers are read before the drop, since the swap is judged by them afterwards.
    const int moduleSlot = module->PhysicalSlot, powerSlot = power->PhysicalSlot;
    QTreeView *tree = w.Form->Manager()->Tree();
    tree->expandAll();

    // The catalog's parent must be the dock itself; the cast gives nullptr for any other parent.
    auto *dock = qobject_cast<QDockWidget *>(w.Form->HardwareCatalog().parentWidget());
    QVERIFY(dock);
    // Hidden first, so that a dock seen afterwards must have been shown by the double click.
    dock->hide();
    const QModelIndex moduleAt = ViewIndex(w, w.Form->TreeModel().FindNode(module));
    tree->setCurrentIndex(moduleAt);
    // This sends the view's signal alone; the folder below gets a real mouse double click instead.
    emit tree->doubleClicked(moduleAt);
    QVERIFY(!dock->isHidden());
    // So does a double click on the "Hardware" folder, as a user gives it.
    dock->hide();
    const QModelIndex folderAt = ViewIndex(w, w.Form->TreeModel().Folders(controller)->Hardware);
    tree->scrollTo(folderAt);
    // The event goes to the native window, so the point is mapped from the viewport to window
    // coordinates.
    QTest::mouseDClick(tree->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                       tree->viewport()->mapTo(tree->window(), tree->visualRect(folderAt).center()));
    QCOMPARE(w.Form->Manager()->SelectedNode(), w.Form->TreeModel().Folders(controller)->Hardware);
    QVERIFY(!dock->isHidden());

    // The caller owns what mimeData returns, hence the unique_ptr; it must live until the drop has
    // been handled.
    std::unique_ptr<QMimeData> mime(
        w.Form->TreeModel().mimeData({w.Form->TreeModel().IndexOf(w.Form->TreeModel().FindNode(module))}));
    QVERIFY(mime);
    const QModelIndex powerAt = ViewIndex(w, w.Form->TreeModel().FindNode(power));
    tree->scrollTo(powerAt);
    const QPoint point = tree->visualRect(powerAt).center();
    QDragEnterEvent enter(point, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &enter);
    QDragMoveEvent move(point, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &move);
    // Qt would not deliver a drop after a refused move, so the acceptance is checked before the
    // drop is sent by hand.
    QVERIFY(move.isAccepted());
    QDropEvent drop(point, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &drop);
    // The same two device objects remain and only their slot numbers are exchanged, so the earlier
    // pointers can still be compared.
    QCOMPARE(int(module->PhysicalSlot), powerSlot);
    QCOMPARE(int(power->PhysicalSlot), moduleSlot);
    QVERIFY(devices.Modified());
}

void TestHardwareCatalog::channelEditRebuildsThePageAndRefusalsSayOnce()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    TController *k7m = ControllerOfFamily(*w.Project(), "K7M");
    QVERIFY(k7m);
    w.SelectController(k7m);
    // The CPU gives way to one with counters: slot 0 emptied, then the
    // catalog's double click fills it.
    TDevices &devices = *k7m->Devices();
    TDevice *rack = devices.GetFirst(DC_CHASSIS);
    devices.EmptyDevice(devices.GetSlotDevice(rack, 0));
    // Brings the tree in line with the slot that was emptied behind its back, before the catalog
    // places the new CPU.
    w.Form->TreeModel().RefreshHardwareNode(*k7m);
    TFrmHardwareCatalog &catalog = w.Form->HardwareCatalog();
    w.Form->ShowDockWindow(&catalog, sdsShow);
    catalog.PlaceDevice(CatalogIndex(*catalog.Tree(), QStringLiteral("7100.30")));
    TDevice *cpu = devices.GetSlotDevice(rack, 0);
    // Model 7100.30 has the profile code 110, which the search after reopening uses to find this
    // CPU again.
    QVERIFY(cpu && cpu->Profile && cpu->Profile->Code == 110);

    // Selecting it shows its page.
    w.Select(w.Form->TreeModel().FindNode(cpu));
    TInspector &inspector = w.Form->Inspector();
    QCOMPARE(inspector.Component().Object, static_cast<void *>(cpu));
    TPropertyGridModel &grid = w.Form->Properties()->View()->GridModel();
    TPropertyItem *i1 = inspector.Page().Find(QStringLiteral("i1.config"));
    QVERIFY(i1);
    // The edit goes through the grid's model with the caption as text, the way an editor in the
    // value column would commit it.
    QVERIFY(grid.setData(grid.IndexOf(i1, 1), Bi41A, Qt::EditRole));
    QCOMPARE(Stored(*cpu, "i1.config"), QStringLiteral("aBiCounter41"));
    // One edit changes two inputs: the counter takes i1 as its A and i2 as its B, so i2 is set
    // without being touched.
    QCOMPARE(Stored(*cpu, "i2.config"), QStringLiteral("bBiCounter41"));
    // The page is rebuilt after the edit, possibly only in the event loop, so the check is
    // repeated until it holds. The item is looked up by key each time because the old one may be
    // gone.
    QTRY_COMPARE(inspector.Page().Find(QStringLiteral("i2.config"))->Value(),
                 QStringLiteral("B - Bi-Directional Counter - 4:1"));

    const size_t before = w.Dialogs.Shown.size();
    TPropertyItem *interval = inspector.Page().Find(QStringLiteral("wdtTime"));
    // 49 is just below the lower limit of 50: the model must refuse the edit, give exactly one
    // message and keep the old 500.
    QVERIFY(!grid.setData(grid.IndexOf(interval, 1), QStringLiteral("49"), Qt::EditRole));
    QCOMPARE(w.Dialogs.Shown.size(), before + 1);
    QCOMPARE(w.Dialogs.Shown.back().text, QStringLiteral("Valid values between 50 and 1000 ms"));
    QCOMPARE(grid.data(grid.IndexOf(interval, 1), Qt::DisplayRole).toString(), QStringLiteral("500"));

    // A counter input wants a counter block in the program: back to normal
    // for the build, with a watchdog interval to keep.
    QVERIFY(grid.setData(grid.IndexOf(inspector.Page().Find(QStringLiteral("i1.config")), 1), QStringLiteral("Normal"),
                         Qt::EditRole));
    // The way back is coupled too: setting i1 to Normal releases i2 with it. Waiting for that also
    // lets the page rebuild before the next item is looked up.
    QTRY_COMPARE(inspector.Page().Find(QStringLiteral("i2.config"))->Value(), QStringLiteral("Normal"));
    // 700 lies within 50 to 1000 and differs from the earlier 500, so finding it after reopening
    // shows that it came from the file.
    QVERIFY(grid.setData(grid.IndexOf(inspector.Page().Find(QStringLiteral("wdtTime")), 1), QStringLiteral("700"),
                         Qt::EditRole));

    // Saved, the settings come back with the project; the copy batch-builds.
    w.Form->Session().Save();
    QVERIFY(w.Form->Session().CloseProject(false));
    w.Form->OpenArgument(w.File);
    QVERIFY(w.Project());
    bool found = false;
    // The earlier controller and device pointers belong to the closed project, so the CPU is
    // searched for again by its profile code.
    for (int i = 0; i < w.Project()->Controllers().Count(); ++i) {
        const TDevices &reopened = *w.Project()->Controllers()[i]->Devices();
        for (int d = 0; d < reopened.Count(); ++d)
            if (reopened[d]->Profile && reopened[d]->Profile->Code == 110)
                found = Stored(*reopened[d], "i2.config") == QLatin1String("normal") &&
                        Stored(*reopened[d], "wdtTime") == QLatin1String("700");
    }
    QVERIFY(found);
    QVERIFY(w.Form->Session().CloseProject(false));
    // The saved copy is built from its folder in a separate run; on failure the lines that the run
    // printed are shown.
    const TBatchRun run = RunK7soft(QFileInfo(w.File).absolutePath(), w.Documents.Path());
    QVERIFY2(run.ExitCode == 0, qPrintable(run.Lines.join(QLatin1Char('\n'))));
}

void TestHardwareCatalog::libraryListsSystemLibrariesAndTheApplication()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    TController *controller = w.Project()->Controllers()[0];
    w.SelectController(controller);
    TFrmLibrary &library = w.Form->Library();
    w.Form->ShowDockWindow(&library, sdsShow);
    QVERIFY(library.isVisible());
    QCOMPARE(library.Tree()->topLevelItemCount(), 2);
    QTreeWidgetItem *system = library.Tree()->topLevelItem(0);
    QTreeWidgetItem *application = library.Tree()->topLevelItem(1);
    QCOMPARE(system->text(0), QStringLiteral("System"));
    QCOMPARE(application->text(0), QStringLiteral("Application"));
    QStringList systemLibraries;
    for (int i = 0; i < controller->LibraryCount(); ++i)
        if (controller->GetLibrary(i)->Owner == loSystem)
            systemLibraries << controller->GetLibrary(i)->Name;
    QVERIFY(!systemLibraries.isEmpty());
    // The comparison includes the order: the tree lists the system libraries as the controller
    // holds them.
    QCOMPARE(Children(system), systemLibraries);
    QCOMPARE(Children(system->child(0)), (QStringList{"Data types", "Functions", "Function Blocks"}));
    QCOMPARE(Children(application), (QStringList{"Data types", "Functions", "Function Blocks"}));

    // A library of the user is not shown.
    std::vector<TLibrary *> libraries;
    // Remembers the whole list, because ClearLibraries below is used to get rid of the user
    // library and the others must then be put back.
    for (int i = 0; i < controller->LibraryCount(); ++i)
        libraries.push_back(controller->GetLibrary(i));
    TLibrary user;
    user.Name = QStringLiteral("MyBlocks");
    user.Owner = loUser;
    // The controller is given the address of a local object, so it has to be taken out again
    // before this function ends.
    controller->AddLibrary(&user);
    library.Build(controller);
    // The items are asked for again after Build instead of using the earlier pointers, since Build
    // sets up the tree anew.
    QCOMPARE(Children(library.Tree()->topLevelItem(0)), systemLibraries);
    controller->ClearLibraries();
    for (TLibrary *kept : libraries)
        controller->AddLibrary(kept);
    // Without a controller the tree ends up with no top-level items, not with two empty ones.
    library.Build(nullptr);
    QCOMPARE(library.Tree()->topLevelItemCount(), 0);
    library.Build(controller);

    // A new function shows after the forced refresh of the application.
    TPOU *function = controller->App()->AddPOU(kinFunction, lagLadder, false);
    QVERIFY(function);
    // The function was added directly to the application, so the panel is told to refresh. The
    // Functions node is looked up only afterwards.
    library.RefreshUser(controller, true);
    QTreeWidgetItem *functions = Child(library.Tree()->topLevelItem(1), QStringLiteral("Functions"));
    QVERIFY(Children(functions).contains(function->Name()));
    // Closing the project empties the window.
    QVERIFY(w.Form->Session().CloseProject(false));
    QCOMPARE(library.Tree()->topLevelItemCount(), 0);
}

QTEST_MAIN(TestHardwareCatalog)
#include "tst_hardwarecatalog.moc"
