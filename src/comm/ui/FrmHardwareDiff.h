#pragma once

#include "comm/online/HardwareComparison.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

// "Hardware Differences": the project's racks beside the controller's, and
// whether the download may go on ("Continue Download" accepts, "Cancel
// Download" rejects).
class TFrmHardwareDiff : public QDialog {
    Q_OBJECT

public:
    explicit TFrmHardwareDiff(const THardwareComparison &comparison, QWidget *parent = nullptr);

    QPushButton *ContinueButton() const { return FContinue; }
    QString Text() const;
    // The rows of a list: side 0 configured, 1 real; rack 0 or 1.
    QTreeWidget *List(int side, int rack) const { return FLists[side][rack]; }

private:
    void ShowRack(QTreeWidget *list, const THardwareRacks &racks, int rack);

    QTreeWidget *FLists[2][2] = {};
    QLabel *FText = nullptr;
    QPushButton *FContinue = nullptr;
};
