#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

// The values the PDO parameter dialog edits.
struct TPdoParameters {
    int InhibitTime = 0;
    int NumberOfSyncs = 1;
    int EventTime = 0;
    // The position in the transmission type list.
    int TransmissionType = 5;
};

// "PDO Config": a PDO's transmission type with the inhibit time, number of
// syncs and event time that type uses; the direction (0 receive, 1
// transmit) decides which edits a type enables.
class TFrmPdoConfig : public QDialog {
    Q_OBJECT

public:
    TFrmPdoConfig(const TPdoParameters &values, int direction, QWidget *parent = nullptr);

    // The values as OK took them.
    TPdoParameters Values() const;
    // Enables the edits the chosen type uses.
    void refreshControls();

    QLineEdit *InhibitTimeEdit() const { return FInhibitTime; }
    QLineEdit *NumberOfSyncsEdit() const { return FNumberOfSyncs; }
    QLineEdit *EventTimeEdit() const { return FEventTime; }
    QComboBox *TransmissionTypeList() const { return FTransmissionType; }
    // OK as its button does it.
    void Ok();

private:
    QLineEdit *FInhibitTime = nullptr;
    QLineEdit *FNumberOfSyncs = nullptr;
    QLineEdit *FEventTime = nullptr;
    QComboBox *FTransmissionType = nullptr;
    int FDirection = 0;
};
