#pragma once

#include <QString>

class TIECReference;
class TOPCItem;

// One line of the OPC tag file for an item whose variable was found with an
// elementary type: its path, OPC type, address, size, element count, array
// flag and the group's rate, each attribute followed by a blank.
QString OPCTagLine(const TOPCItem &item, const TIECReference &variable, int rate);
// An attribute value with '"', '<' and '&' written as entities, so that no
// group or variable name can break the tag file.
QString EscapeOPCAttribute(const QString &value);
