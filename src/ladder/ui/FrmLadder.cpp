#include "ladder/ui/FrmLadder.h"

#include "ladder/pou/POULadder.h"
#include "ladder/ui/LadderArea.h"
#include "ladder/ui/PouVariablesPanel.h"
#include "model/controller/Controller.h"

#include <QKeyEvent>
#include <QMutexLocker>
#include <QScrollBar>
#include <QTimer>

TFrmLadder::TFrmLadder(TPOULadder &pou, QWidget *parent)
    : TFrmPOU(pou, {400, 200, 50}, parent), FLadder(pou), FEditor(pou)
{
    setWindowTitle(pou.Name());
    FArea = new TLadderArea(
        FEditor.Picture(), [this] { AreaResized(); }, this);
    SetCodeArea(FArea);
    SbVertical->setPageStep(4);
    SbVertical->show();
    SbHorizontal->setPageStep(4);
    SbHorizontal->setMaximum(10);
    connect(SbVertical, &QScrollBar::valueChanged, this, &TFrmLadder::VerticalMoved);
    connect(SbHorizontal, &QScrollBar::valueChanged, this, &TFrmLadder::HorizontalMoved);
    FSupervisionTimer = new QTimer(this);
    FSupervisionTimer->setSingleShot(true);
    FSupervisionTimer->setInterval(0);
    connect(FSupervisionTimer, &QTimer::timeout, this, &TFrmLadder::PaintOnline);
    FEditor.Context.Tags = &FTagValues;
}

void TFrmLadder::StartSupervisionTimer()
{
    FSupervisionTimer->start();
}

void TFrmLadder::PaintOnline()
{
    auto *controller = dynamic_cast<TController *>(FLadder.Controller());
    FEditor.Context.Online = controller && controller->Online;
    if (!FEditor.Context.Online) {
        Repaint();
        return;
    }
    FEditor.PaintOnline(&controller->PaintCS);
    FArea->update();
}

void TFrmLadder::Repaint()
{
    FVerticalBar.PixelHeight = FArea->height();
    {
        // Online, the operands' values are drawn too: read under the paint lock.
        auto *controller = dynamic_cast<TController *>(FLadder.Controller());
        FEditor.Context.Online = controller && controller->Online;
        QMutexLocker lock(FEditor.Context.Online ? &controller->PaintCS : nullptr);
        FEditor.Paint();
    }
    ApplyScrollBars();
    RefreshVariablesControl();
    FArea->update();
}

void TFrmLadder::AreaResized()
{
    FEditor.SetWindow(FArea->size(), 0);
    Repaint();
}

void TFrmLadder::ApplyScrollBars()
{
    const TLadderView &view = FEditor.View();
    FApplying = true;
    SbVertical->setRange(0, std::max(0, FVerticalBar.Max - FVerticalBar.PageSize));
    SbVertical->setPageStep(std::max(1, FVerticalBar.PageSize));
    SbVertical->setValue(FVerticalBar.Position);
    SbVertical->setVisible(view.VerticalBar);
    SbHorizontal->setMaximum(view.HorizontalMax);
    SbHorizontal->setVisible(view.HorizontalBar);
    if (FEditor.Pou().Rungs.Count() == 0) {
        SbHorizontal->setValue(0);
        SbHorizontal->hide();
    }
    FApplying = false;
}

void TFrmLadder::VerticalMoved(int position)
{
    if (FApplying)
        return;
    // The POU moves its reference rung and asks for the repaint.
    FLadder.VerticalScroll(position);
}

void TFrmLadder::HorizontalMoved(int position)
{
    if (FApplying)
        return;
    FEditor.SetHScrollPos(position);
    Repaint();
}

bool TFrmLadder::IsPageActive(TPouVariablesPage page) const
{
    return Panel1->IsActive(page);
}

void TFrmLadder::ShowVariables(TPouVariablesPage page)
{
    Panel1->Show(page);
}

void TFrmLadder::ShowFBVariables()
{
    Panel1->ShowFBInstances();
}

bool TFrmLadder::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
    case Qt::Key_PageDown:
        FEditor.MoveNextRung();
        break;
    case Qt::Key_PageUp:
        FEditor.MovePreviousRung();
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (modifiers & Qt::ControlModifier)
            return false;
        return true;
    default:
        return false;
    }
    ApplyScrollBars();
    FArea->update();
    return true;
}

void TFrmLadder::keyPressEvent(QKeyEvent *event)
{
    if (!FormKeyDown(event->key(), event->modifiers()))
        TFrmPOU::keyPressEvent(event);
}
