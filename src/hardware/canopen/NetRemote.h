#pragma once

#include <QString>

class ICanRemoteGroup;
class ICanRemoteIO;
class TNetLocal;
class TRelationPDOVariables;
class TVariableRenames;
class TXmlWriter;

// A remote node of a network port.
class TNetRemote {
public:
    TNetRemote() = default;
    // Removes the node's variable group from its controller.
    virtual ~TNetRemote();
    TNetRemote(const TNetRemote &) = delete;
    TNetRemote &operator=(const TNetRemote &) = delete;

    // Unique over the controller's network ports (case-insensitively).
    QString Name;
    // The device's product name from its EDS.
    QString DeviceType;
    // The port that holds the node; set when the node is added to it.
    TNetLocal *NetLocal = nullptr;
    // The node's remote I/O variables in the controller's Remote I/O area;
    // the area owns the group. Null until created.
    ICanRemoteGroup *Variables = nullptr;

    // Writes the node's children into its open "netRemote" element.
    virtual void GetAsXmlStream(TXmlWriter &writer) const = 0;
    // Rebuilds the variable group, carrying names over from the relations.
    virtual void CreateVariables(const TRelationPDOVariables *relations) = 0;
    // Renumbers the variables after the node's position in its port; the
    // uses follow when the caller applies the renames.
    virtual void ChangeVariables(TVariableRenames &renames) = 0;
    QString ToString() const { return Name; }

    // Deletes the variable group from the controller's Remote I/O area.
    void FreeVariables();
    // The controller that owns the port's module; nullptr when none.
    ICanRemoteIO *RemoteIO() const;
    // The node's position in its port, from 0; -1 outside a port.
    int Position() const;
};
