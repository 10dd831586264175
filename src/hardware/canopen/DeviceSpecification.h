#pragma once

#include "hardware/canopen/CanopenTypes.h"

#include <QDomElement>
#include <QString>

class TNetRemoteCan;

// Reading the device specification document that may accompany an EDS
// file: defaults of a node's settings, whether the CANopen dialog lets the
// user edit them, the PDOs enabled by default and the SDOs to write at
// start-up. Values are attributes of elements found by name.
namespace DeviceSpecification {

// Applies the document to the node.
void Apply(const QDomElement &root, TNetRemoteCan &node);

// The named child's "enabled" attribute: ctsTrue for "true", ctsFalse for
// "false", ctsNone otherwise or without the child.
TCtrlSpec ReadCtrlSpec(const QDomElement &element, const QString &name);
// The named child's "default" attribute, or the current value when it is
// missing or not of the kind.
int ReadDefaultInteger(const QDomElement &element, const QString &name, int current);
bool ReadDefaultBoolean(const QDomElement &element, const QString &name, bool current);
QString ReadDefaultString(const QDomElement &element, const QString &name, const QString &current);
// The element's own attribute, or the default.
int ReadAttributeInteger(const QDomElement &element, const QString &name, int def);
// "true" in any case is true, any other text false; the default without it.
bool ReadAttributeBoolean(const QDomElement &element, const QString &name, bool def);

} // namespace DeviceSpecification
