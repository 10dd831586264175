#pragma once

#include <QByteArray>
#include <cstdint>

class TController;
class TIECDataType;

// The big-endian exchange list: the register and byte ranges of the user
// area's variables marked to be exchanged in Motorola format, with what
// they hold: the bytes of the controller's list file when it has an
// entry; empty (and no file) without any entry.
QByteArray BuildMotorolaList(TController *controller);

// Element codes of the list's entries and member codes of its structure
// descriptors.
uint16_t MotorolaEntryCode(const TIECDataType *type);
uint16_t MotorolaMemberCode(const TIECDataType *type);
