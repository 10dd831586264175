#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class TController;
struct TUsageRow;

// "Resources Usage Statistics": the system function blocks' instances
// against their limits, the user variable memory by region and the code
// and panel space in flash of one controller. Showing it builds the
// controller (with `build`) and fills the three grids once.
class TFrmStatistics : public QDialog {
    Q_OBJECT

public:
    TFrmStatistics(TController &controller, std::function<bool(TController &)> build, QWidget *parent = nullptr);

    // The grids: 0 system function blocks, 1 user memory, 2 flash.
    QTreeWidget *Grid(int index) const;
    // Builds and fills the grids (the first show does it).
    void Fill();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void Retranslate();
    void FillGrid(QTreeWidget *grid, const std::vector<TUsageRow> &rows);

    TController &FController;
    std::function<bool(TController &)> FBuild;
    bool FFilled = false;
    QLabel *FHeadings[3] = {};
    QLabel *FExplanations[2] = {};
    QTreeWidget *FGrids[3] = {};
    QPushButton *FOk = nullptr;
};
