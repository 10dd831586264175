#pragma once

#include <QWidget>
#include <memory>

class TInspector;
class TPropertyGrid;
class TWidgetStringsEditor;

// The docked window "Properties": the property grid of the inspected
// object's page.
class TFrmProperties : public QWidget {
    Q_OBJECT

public:
    explicit TFrmProperties(TInspector &inspector, QWidget *parent = nullptr);
    ~TFrmProperties() override;

    TInspector &Inspector() const { return FInspector; }
    TPropertyGrid *View() const { return FView; }
    // The strings editor that a strings field's "Strings" item opens.
    TWidgetStringsEditor &StringsEditor() const { return *FStringsEditor; }

protected:
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    TInspector &FInspector;
    TPropertyGrid *FView = nullptr;
    std::unique_ptr<TWidgetStringsEditor> FStringsEditor;
};
