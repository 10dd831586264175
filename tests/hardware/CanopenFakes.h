/*
 * Keeps a small controller in memory so that the CANopen model can be run against its host
 * interfaces. The controller owns groups, a group owns variables, and both hand out raw pointers
 * that last until the owner drops the object. Calls from the model go from the port to its module,
 * and from there to the controller. Changes are left in public fields, where a test can read them
 * back.
 */
#pragma once

// Stand-ins for the module, controller and Remote I/O groups around the
// CANopen model.
#include "hardware/canopen/CanopenHost.h"
#include "hardware/canopen/NetLocalCan.h"
#include "hardware/canopen/NetRemoteCan.h"

#include <QMap>
#include <QPair>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <vector>

class TFakeVariable : public ICanRemoteVariable {
public:
    explicit TFakeVariable(TRemoteVariableSpec spec) : Spec(std::move(spec)) {}
    QString IECName() const override { return Spec.IECName; }
    void SetIECName(const QString &name) override { Spec.IECName = name; }
    QString Name() const override { return Spec.Name; }
    QString Description() const override { return Spec.Description; }
    int IOAddress() const override { return Spec.IOAddress; }
    TRemoteVariableSpec Spec;
};

class TFakeGroup : public ICanRemoteGroup {
public:
    TFakeGroup(int id, int length, int address, int rack, int slot)
        : FId(id), Length(length), Address(address), Rack(rack), Slot(slot)
    {
    }
    int Id() const override { return FId; }
    int Count() const override { return int(Variables.size()); }
    // A bad index throws std::out_of_range; a negative one turns into a huge size_t and throws
    // too.
    ICanRemoteVariable *Item(int index) const override { return Variables.at(size_t(index)).get(); }
    ICanRemoteVariable *FindVariable(const QString &name) const override
    {
        // A leading percent sign selects the IEC name, otherwise the plain name is compared. Case
        // is ignored and the first match wins, so "%mw10" finds a variable whose IEC name is
        // "%MW10".
        const bool byAddress = name.startsWith(QLatin1Char('%'));
        for (const auto &variable : Variables)
            if ((byAddress ? variable->IECName() : variable->Name()).compare(name, Qt::CaseInsensitive) == 0)
                return variable.get();
        return nullptr;
    }
    void Add(const TRemoteVariableSpec &variable) override
    {
        Variables.push_back(std::make_unique<TFakeVariable>(variable));
    }
    void SetRackSlot(int rack, int slot) override
    {
        Rack = rack;
        Slot = slot;
    }
    // Gives tests the concrete type, and with it the whole Spec that the interface exposes in
    // part.
    TFakeVariable *Var(int index) const { return Variables.at(size_t(index)).get(); }

    int FId;
    int Length;
    int Address;
    int Rack;
    int Slot;
    std::vector<std::unique_ptr<TFakeVariable>> Variables;
};

class TFakeController : public ICanRemoteIO {
public:
    int AreaAddress = 0x6000;
    int NextId = 1;
    std::vector<std::unique_ptr<TFakeGroup>> Groups;
    QList<QPair<QString, QString>> Replaced;
    bool SaveEverything = false;

    // Start addresses are compared, not ranges: with groups at 0x6000 and 0x6080 the answer is
    // 0x6100. The address of a deleted group is offered again.
    int GetNextAddressForRemotes() const override
    {
        int address = AreaAddress;
        while (std::any_of(Groups.begin(), Groups.end(), [address](const auto &g) { return g->Address == address; }))
            address += 128;
        return address;
    }
    ICanRemoteGroup *AddVariables(int length, int address, int rack, int slot) override
    {
        // Ids keep counting up, so a deleted group's id is not given out again. Each group is a
        // separate heap object, so returned pointers survive growth of the vector.
        Groups.push_back(std::make_unique<TFakeGroup>(NextId++, length, address, rack, slot));
        return Groups.back().get();
    }
    ICanRemoteGroup *FindGlobalVariables(int id) const override
    {
        for (const auto &group : Groups)
            if (group->Id() == id)
                return group.get();
        return nullptr;
    }
    void DeleteGlobalVariables(ICanRemoteGroup *group) override
    {
        // Matches by pointer, so null or a foreign group removes nothing. Erasing a group also
        // frees its variables and ends the life of pointers to them.
        Groups.erase(std::remove_if(Groups.begin(), Groups.end(), [group](const auto &g) { return g.get() == group; }),
                     Groups.end());
    }
    int DataTypeSize(const QString &typeName) const override
    {
        // The lookup is case-sensitive, and a name outside the table gives -1.
        static const QMap<QString, int> sizes = {{"BOOL", 1}, {"BYTE", 1}, {"INT", 2},    {"UINT", 2},
                                                 {"WORD", 2}, {"DINT", 4}, {"UDINT", 4},  {"DWORD", 4},
                                                 {"REAL", 4}, {"TIME", 4}, {"STRING", 84}};
        return sizes.value(typeName, -1);
    }
    // Groups are searched in the order they were added; on failure `found` keeps its former
    // content.
    bool FindGlobalVariable(const QString &name, TFoundGlobalVariable &found) const override
    {
        for (const auto &group : Groups)
            if (const ICanRemoteVariable *variable = group->FindVariable(name)) {
                found = {variable->Name(), variable->Description(), variable->IECName()};
                return true;
            }
        return false;
    }
    void ReplaceVariable(const QString &oldName, const QString &newName) override
    {
        // Records the request without renaming anything in Groups, so tests check the recorded
        // pairs.
        Replaced.append({oldName, newName});
        SaveEverything = true;
    }
    TFakeGroup *Group(int index) const { return Groups.at(size_t(index)).get(); }
};

class TFakeModule : public ICanPortDevice {
public:
    ICanRemoteIO *Controller = nullptr;
    bool Profile = true;
    int Chassis = 1;
    int Slot = 2;

    int Id() const override { return 3; }
    bool HasProfile() const override { return Profile; }
    QString ProfileModel() const override { return QStringLiteral("K7-CAN2"); }
    QString SlotDescription() const override { return QStringLiteral("[Slot 3]"); }
    QString CanPortName() const override { return QStringLiteral("CAN_PORT_A"); }
    int SelJumper() const override { return 5; }
    int VarByte() const override { return 0x21; }
    int ParentChassisNumber() const override { return Chassis; }
    int PhysicalSlot() const override { return Slot; }
    ICanRemoteIO *RemoteIO() const override { return Controller; }
};

// A master port on the module in chassis 1, physical slot 2 (slot number 3)
// of a controller; the port goes first when the network is freed.
struct TNetwork {
    // Members are destroyed in reverse order of declaration, so Port must stay last to have its
    // module and controller alive while it is torn down.
    TFakeController Controller;
    TFakeModule Module;
    TNetLocalCan Port;
    TNetwork()
    {
        // These pointers lead to members of this same object, so a network has to stay where it
        // was constructed.
        Module.Controller = &Controller;
        Port.Device = &Module;
        Port.PortName = QStringLiteral("CAN");
    }
    // A new node at the end of the port, with the port's free node id.
    TNetRemoteCan *AddNode(const QString &name)
    {
        auto node = std::make_unique<TNetRemoteCan>();
        node->Name = name;
        // The id is asked for while the node is still outside the port, so the node cannot
        // influence the answer.
        node->NodeId = Port.GetFreeNodeId();
        return static_cast<TNetRemoteCan *>(Port.Add(std::move(node)));
    }
};
