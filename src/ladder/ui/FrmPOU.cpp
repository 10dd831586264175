/*
 * Lays out the window of a POU: the variables panel above the code frame in a splitter, and a row
 * of status labels below. The constructor leaves the grid cell between the scroll bars empty, and
 * the derived window fills it through SetCodeArea. Ending edits and closing are passed on to the
 * variables panel.
 */
#include "ladder/ui/FrmPOU.h"

#include "ladder/ui/PouVariablesPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

TFrmPOU::TFrmPOU(TPOU &pou, const QList<int> &panelWidths, QWidget *parent) : QWidget(parent), FPou(pou)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setHandleWidth(3);
    // Neither part can be dragged down to nothing.
    Splitter1->setChildrenCollapsible(false);
    Panel1 = new TPouVariablesPanel(pou, Splitter1);
    FCodeFrame = new QWidget(Splitter1);
    auto *grid = new QGridLayout(FCodeFrame);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    SbVertical = new QScrollBar(Qt::Vertical, FCodeFrame);
    SbHorizontal = new QScrollBar(Qt::Horizontal, FCodeFrame);
    SbHorizontal->hide();
    grid->addWidget(SbVertical, 0, 1);
    grid->addWidget(SbHorizontal, 1, 0);
    Splitter1->setSizes({193, 600});
    // Extra height goes to the code frame when the window grows; the variables panel keeps its
    // size.
    Splitter1->setStretchFactor(1, 1);
    layout->addWidget(Splitter1, 1);
    auto *status = new QWidget(this);
    auto *panels = new QHBoxLayout(status);
    panels->setContentsMargins(2, 1, 2, 1);
    // One label per width, so the length of the list sets how many entries SbPou has.
    for (int width : panelWidths) {
        auto *panel = new QLabel(status);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setFixedWidth(width);
        panels->addWidget(panel);
        SbPou << panel;
    }
    panels->addStretch(1);
    layout->addWidget(status);
}

void TFrmPOU::EndEditing()
{
    Panel1->CommitEdits();
}

void TFrmPOU::closeEvent(QCloseEvent *event)
{
    Panel1->ReleaseGrids();
    QWidget::closeEvent(event);
}

void TFrmPOU::SetCodeArea(QWidget *area)
{
    // The cast relies on the constructor having given the frame a grid layout; cell 0, 0 lies left
    // of the vertical bar and above the horizontal one.
    static_cast<QGridLayout *>(FCodeFrame->layout())->addWidget(area, 0, 0);
}

int TFrmPOU::PanelHeight() const
{
    return Panel1->height();
}
