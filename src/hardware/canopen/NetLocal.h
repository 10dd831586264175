#pragma once

#include <QString>
#include <memory>
#include <vector>

class ICanPortDevice;
class TNetRemote;
class TXmlStreamParser;
class TXmlWriter;

// A network port of a placed communication module with the remote nodes of
// its network. Owns its nodes; the device must outlive the port, because a
// node freed with the port removes its variables from the device's
// controller.
class TNetLocal {
public:
    TNetLocal() = default;
    virtual ~TNetLocal();
    TNetLocal(const TNetLocal &) = delete;
    TNetLocal &operator=(const TNetLocal &) = delete;

    // Full path of the port's configuration binary, set by the build.
    QString CompiledFileName;
    // The module that has the port; not owned.
    ICanPortDevice *Device = nullptr;
    // The module's communication port as the catalog names it.
    QString PortName;

    QString ProtocolName() const { return GetProtocolName(); }
    virtual QString GetProtocolName() const = 0;
    // Writes the port's own children into its open element of the access
    // path, and reads them from the element the parser entered, to its end.
    virtual void GetAsXmlStream(TXmlWriter &writer) const = 0;
    virtual void SetFromXmlStream(TXmlStreamParser &parser) = 0;
    // The module's model, slot and CAN port name; "????" without a module.
    virtual QString ToString() const;

    // Appends the node and makes this port its port.
    TNetRemote *Add(std::unique_ptr<TNetRemote> node);
    // Takes the node out of the list without freeing it.
    std::unique_ptr<TNetRemote> Remove(TNetRemote *node);
    void Clear();
    int Count() const { return int(FNodes.size()); }
    TNetRemote *GetItem(int index) const { return FNodes.at(size_t(index)).get(); }
    // The node's position in the list, from 0; -1 when it is not here.
    int IndexOf(const TNetRemote *node) const;

    // Every node renumbers its variables after its position (after a node
    // was removed).
    void SortRemoteList();
    // The module's selection jumper: the download addresses it by it.
    int GetSlaveId() const;
    // The module's catalog variant byte.
    int GetSlaveVarType() const;

private:
    std::vector<std::unique_ptr<TNetRemote>> FNodes;
};
