#pragma once

#include "comm/online/RemoteHardware.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TController;

// "Remote Hardware": the racks the controller reports, as a tree; "Use
// this config" makes them the project's hardware (the window then ends
// accepted). Every failure is a message, and the window closes.
class TFrmRemoteHardware : public QDialog {
    Q_OBJECT

public:
    explicit TFrmRemoteHardware(TController &controller, QWidget *parent = nullptr);

    QTreeWidget *Tree() const { return FTree; }
    QPushButton *UseButton() const { return FUse; }

    // Reads the controller and shows what it reported; the window does it
    // a moment after it opened.
    void GetHardware();

private:
    void DrawHardware();
    void DrawRack(int rack);
    void UseClick();

    TRemoteHardware FHardware;
    QTreeWidget *FTree = nullptr;
    QPushButton *FUse = nullptr;
};
