#pragma once

class TNetRemote;
class TNetRemoteCan;
class TPropertyEdit;
class TPropertyPage;

// The page of a remote node of a network port: its name, device type and,
// for a CANopen node, the file name of its EDS.
void BuildNetRemoteProperties(TNetRemote &node, TPropertyPage &page);
// Renames a CANopen node: a valid identifier that no other node of the
// controller's ports has in any letter case; the tree shows the new name.
void SaveNetRemoteCanProperties(TNetRemoteCan &node, TPropertyEdit &edit);
