#pragma once

class QWidget;
class TController;
class TNetLocalCan;
class TNetRemoteCan;
class TProjectTreeModel;
class TTreeNode;

// "Add Device..." on a CANopen port's node; false when the entry is another
// one.
bool RunCanCommand(const TProjectTreeModel &model, const TTreeNode *node, const char *id, QWidget *parent);
// Chooses a device from the EDS files and adds it to the port with its tree
// node under the port's; null when the port is full or nothing was chosen.
TNetRemoteCan *AddCanDevice(TController &controller, TNetLocalCan &port, TTreeNode *portNode, QWidget *parent);
// The modal CANopen dialog for the node (a double click on it).
void ConfigCanDevice(TController &controller, TNetRemoteCan &remote, QWidget *parent);
