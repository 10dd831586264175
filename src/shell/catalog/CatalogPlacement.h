#pragma once

#include <QByteArray>

class TController;
class TDevice;
class TDeviceProfile;
class TDevices;
class TProjectTreeModel;
class TTreeNode;

// Where a device of the catalog goes when the user double-clicks it: a
// slot of a chassis (the slot device and its chassis), the top level of the
// hardware, or nowhere.
struct TPlacement {
    enum TKind { Nowhere, TopLevel, InSlot };
    TKind Kind = Nowhere;
    TDevice *Slot = nullptr;
    TDevice *Parent = nullptr;
};

// Chassis, panels and CPUs with panel go to the top level; a CPU into slot
// 0 of the first chassis, a power supply into its last slot, when empty;
// any other device into the first empty slot of the first chassis, else
// of the second. Nowhere without a chassis, or when the chassis has no
// slot count.
TPlacement PlacementOf(int deviceClass, const TDevices &devices);

// Places the profile into the controller's hardware where PlacementOf
// says: refused with a message with no controller or while it is
// programmed online, silently for a profile of another family. The tree's
// hardware and access-path subtrees are rebuilt. The placed device, or
// nullptr.
TDevice *PlaceCatalogDevice(TController *controller, TDeviceProfile &profile, TProjectTreeModel *tree);

// The MIME type of a device dragged from the catalog: its profile code and
// the family the catalog showed.
inline constexpr char CatalogMimeType[] = "application/x-k7soft-catalog-device";
QByteArray CatalogDragData(const TDeviceProfile &profile, int familyCode);
// The profile a drag carries, from the installed catalog; nullptr when
// the data names none.
TDeviceProfile *CatalogDragProfile(const QByteArray &data);

// Whether a catalog device dropped on the node is taken: on the "Hardware"
// folder a chassis, panel or CPU with panel; on a device of the same of
// those classes, a replacement; any other device on a slot or module
// that is not one of them. Never on a controller programmed online, nor a
// profile of another family.
bool AcceptsCatalogDrop(const TProjectTreeModel &model, const TTreeNode *target, const TDeviceProfile &profile);
// Runs an accepted drop; the placed or changed device, or nullptr.
TDevice *DropCatalogDevice(TProjectTreeModel &model, const TTreeNode *target, TDeviceProfile &profile);
