/*
 * Fills a list with the rows of an inspector and keeps it current through a timer that is armed
 * anew after each successful refresh. InspectAll loads the rows, shows them and starts the timer.
 * Each tick refreshes the inspector and redraws the rows; a refresh that returns false ends the
 * chain until InspectAll starts it again.
 */
#include "comm/ui/FrmInspector.h"

#include "platform/Translate.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int FirstRefresh = 3000;
constexpr int NextRefresh = 100;

} // namespace

TFrmInspector::TFrmInspector(TInstanceInspector::TKind kind, TSupervisory &supervisory, QWidget *parent)
    : QWidget(parent), FInspector(kind, supervisory), FList(new QTreeWidget(this))
{
    const bool locals = kind == TInstanceInspector::LocalVariables;
    setObjectName(locals ? QStringLiteral("FrmInspectLocal") : QStringLiteral("FrmInspectForce"));
    setWindowTitle(locals ? _("Inspect Local Variables") : _("Force Inspector"));
    setAttribute(Qt::WA_DeleteOnClose);
    FList->setRootIsDecorated(false);
    FList->setHeaderLabels(TInstanceInspector::Columns(kind));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FList);
    // Single shot: the next wait begins only after TimerTick has finished its refresh and redraw.
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TFrmInspector::TimerTick);
}

// Closing releases the tags and resets every descriptor.
TFrmInspector::~TFrmInspector()
{
    FInspector.Stop();
}

void TFrmInspector::InspectAll(TController *controller)
{
    FInspector.InspectAll(controller);
    ShowRows();
    FTimer.setInterval(FirstRefresh);
    FTimer.start();
}

void TFrmInspector::TimerTick()
{
    // Stopped before the interval changes, because setInterval restarts a running timer and a
    // failed refresh would then leave it armed.
    FTimer.stop();
    FTimer.setInterval(NextRefresh);
    if (!FInspector.Refresh())
        return;
    ShowRows();
    FTimer.start();
}

void TFrmInspector::ShowRows()
{
    // Rows are few; texts are set only where they changed so a selection stays.
    while (FList->topLevelItemCount() > FInspector.RowCount())
        delete FList->takeTopLevelItem(FList->topLevelItemCount() - 1);
    // Item i now stands for row i; missing items are appended.
    for (int i = 0; i < FInspector.RowCount(); ++i) {
        const QStringList &texts = FInspector.Row(i).Texts;
        QTreeWidgetItem *item = i < FList->topLevelItemCount() ? FList->topLevelItem(i) : new QTreeWidgetItem(FList);
        for (int c = 0; c < texts.size(); ++c)
            if (item->text(c) != texts[c])
                item->setText(c, texts[c]);
    }
}
