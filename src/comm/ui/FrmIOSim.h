#pragma once

#include "comm/online/DevicesSim.h"

#include <QTimer>
#include <QWidget>
#include <map>

class QLabel;
class QMenu;
class QStandardItem;
class QStandardItemModel;
class QTreeView;
class TController;
class TIOSimDelegate;
class TSupervisory;

// "I/O Simulator": while a controller runs in the simulator, its devices'
// points in the simulator's I/O memory, one category per device. Inputs
// are switched and dragged by the user and written through supervision;
// after every supervision pass that read data, every point shows what the
// program sees: the outputs, the inputs as the scripts, set values and the
// panel left them, and a force mark where a force holds a point.
class TFrmIOSim : public QWidget {
    Q_OBJECT

public:
    explicit TFrmIOSim(QWidget *parent = nullptr);
    ~TFrmIOSim() override;

    // The supervision the points register their tags with.
    void SetSupervisory(TSupervisory *supervisory);
    // Builds the points of the simulated controller again.
    void RefreshIOSim(TController *controller);
    // The controller leaves supervision: its tags are about to be freed,
    // so its points go first.
    void StopController(TController *controller);
    // Every category takes its device profile's name again.
    void TranslateDevices();
    // Names the simulator scripts left out of this simulation above the
    // points; none: the line is hidden.
    void SetLeftOutScripts(const QStringList &names);
    const QLabel *LeftOutNotice() const { return FLeftOut; }
    // Shows the points' current values.
    void PaintOnline();
    // A supervision pass delivered data: the outputs are shown shortly.
    void DataDelivered(TController *controller);

    TController *Controller() const { return FController; }
    const TDevicesSim &DevicesSim() const { return FDevicesSim; }
    QTreeView *Tree() const { return FTree; }
    QTimer &TmrSupervision() { return FTmrSupervision; }
    // The value cell of a point (for the tests and the screenshots).
    QModelIndex ValueIndex(const TSimPoint &point) const;
    // Sets an input as the user would: a digital one on or off, an analog
    // one to the raw position.
    void SetInput(TSimPoint &point, int raw);

    // Wide enough for the points' captions beside their switches and
    // sliders, so that the panel opens showing them whole.
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void Rebuild();
    // The captions' column takes the width its captions need, but always
    // leaves the values' column room for a switch and its state: the
    // switches stay in view at any width of the panel.
    void FitColumns();
    // What the values' column needs: a switch with its state, or the
    // widest slider with its value.
    int ValueRoom() const;
    void ClearView();
    void WriteInput(TSimPoint &point, int raw);
    void ToggleCurrent();
    void Clicked(const QModelIndex &index);
    void ShowPopup(const QPoint &position);
    bool Awaiting(const TSimPoint &point);
    bool SliderHeld(const QModelIndex &index) const;

    TSupervisory *FSupervisory = nullptr;
    TController *FController = nullptr;
    TDevicesSim FDevicesSim;
    QLabel *FLeftOut;
    QStringList FLeftOutNames;
    QTreeView *FTree;
    QStandardItemModel *FModel;
    TIOSimDelegate *FDelegate;
    QTimer FTmrSupervision;
    // The controller's passes read when each input was last written: a
    // point shows reads again once a later pass, which wrote it first, has
    // read the frames.
    std::map<const TSimPoint *, quint64> FWrittenAt;
};
