#pragma once

#include <QWidget>

class QLabel;
class QScrollBar;
class QSplitter;
class TPOU;
class TPouVariablesPanel;

// The editor window of one POU: its variable pages in a panel at the top,
// a splitter, the code area with its two scroll bars, and a status bar of
// fixed panels. The derived window fills the code area.
class TFrmPOU : public QWidget {
    Q_OBJECT

public:
    TFrmPOU(TPOU &pou, const QList<int> &panelWidths, QWidget *parent = nullptr);

    TPOU &Pou() const { return FPou; }
    // Called after each repaint of the code area.
    virtual void RefreshVariablesControl() = 0;
    // Ends every edit open in the window, its text kept (before a save).
    virtual void EndEditing();

    TPouVariablesPanel *Panel1 = nullptr;
    QSplitter *Splitter1 = nullptr;
    QScrollBar *SbVertical = nullptr;
    QScrollBar *SbHorizontal = nullptr;
    // The status bar's panels, left to right.
    QList<QLabel *> SbPou;

protected:
    // A closed page is deleted only later, and its POU may go first: the
    // variable grids let go of the POU's rows at once.
    void closeEvent(QCloseEvent *event) override;
    // Puts the code area between the scroll bars.
    void SetCodeArea(QWidget *area);
    // Height of the variables panel: where the code area begins in the
    // window's coordinates.
    int PanelHeight() const;

private:
    TPOU &FPou;
    QWidget *FCodeFrame = nullptr;
};
