#pragma once

class TIECGlobalVariables;

// Gives every variable, array element and structure member of a data block
// (a free group) its 16-bit Modbus register position, counting from the
// group's Modbus base. Fixed groups and I/O groups take theirs from the row
// number instead.
void RefreshModbusAddress(TIECGlobalVariables &group);
