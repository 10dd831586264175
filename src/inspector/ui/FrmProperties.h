#pragma once

#include <QWidget>

class TInspector;
class TPropertyGrid;

// The docked window "Properties": the property grid of the inspected
// object's page.
class TFrmProperties : public QWidget {
    Q_OBJECT

public:
    explicit TFrmProperties(TInspector &inspector, QWidget *parent = nullptr);

    TInspector &Inspector() const { return FInspector; }
    TPropertyGrid *View() const { return FView; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    TInspector &FInspector;
    TPropertyGrid *FView = nullptr;
};
