#pragma once

#include "comm/online/InstanceInspector.h"

#include <QTimer>
#include <QWidget>

class QTreeWidget;

// The pages "Inspect Local Variables" and "Force Inspector": instance
// variables of a controller while it is online. The first refresh comes
// 3 s after filling (the tags have been read by then), the next ones every
// 100 ms; offline the list keeps its last content.
class TFrmInspector : public QWidget {
    Q_OBJECT

public:
    TFrmInspector(TInstanceInspector::TKind kind, TSupervisory &supervisory, QWidget *parent = nullptr);
    ~TFrmInspector() override;

    void InspectAll(TController *controller);
    TInstanceInspector &Inspector() { return FInspector; }
    QTreeWidget *List() const { return FList; }
    QTimer &Timer() { return FTimer; }
    // One refresh as the timer runs it.
    void TimerTick();

private:
    void ShowRows();

    TInstanceInspector FInspector;
    QTreeWidget *FList;
    QTimer FTimer;
};
