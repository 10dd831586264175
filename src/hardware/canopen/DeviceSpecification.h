#pragma once

#include <QByteArray>
#include <QString>

class TNetRemoteCan;

// Reading the device specification document that may accompany an EDS
// file: defaults of a node's settings, whether the CANopen dialog lets the
// user edit them, the PDOs enabled by default and the SDOs to write at
// start-up. Values are attributes of elements found by name: the first
// element of a name in the first of its parent's name.
namespace DeviceSpecification {

// Reads the document and applies it to the node; false, with the reader's
// reason and the node untouched, when the text is no well-formed document.
bool Apply(const QByteArray &text, TNetRemoteCan &node, QString &error);

} // namespace DeviceSpecification
