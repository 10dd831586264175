#pragma once

#include "shell/exchange/ImportGlobalData.h"

#include <QDialog>

class QPushButton;
class QVBoxLayout;
class TController;

// "Import Global Variables": a modal wizard of four steps shown one after
// the other in the dialog: file and option, worksheets, the import with
// its log, the results.
class TFrmImportGlobal : public QDialog {
    Q_OBJECT
public:
    enum TTrigger { tsPrevious, tsNext, tsCancel };

    explicit TFrmImportGlobal(TController &controller, QWidget *parent = nullptr);

    TImportGlobalData &importData() { return FImportData; }
    int step() const { return FStep; }
    QWidget *actualForm() const { return FActualForm; }
    QPushButton *PreviousButton() const { return Button1; }
    QPushButton *NextButton() const { return Button2; }
    QPushButton *CloseButton() const { return Button3; }

    void triggerState(TTrigger trigger);

private:
    bool manageState(TTrigger trigger);
    void ShowStep();
    void RunImport();
    bool ImportFile();
    void RefreshGlobalsWindow() const;
    void SetButtonsEnabled(bool enabled);

    TImportGlobalData FImportData;
    int FStep = -1;
    QWidget *FActualForm = nullptr;
    QVBoxLayout *FStepArea = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
};
