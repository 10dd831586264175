/*
 * Shows three tables of resource usage for one controller, each row ending in a percentage bar.
 * The constructor makes empty grids and Retranslate gives them their texts, so a change of
 * language can run the same code again. The measuring waits for the first show event, where Fill
 * hands the build function to TResourceUsage and spreads the result over the grids. FFilled is set
 * at the end of that, so later shows keep the figures already there.
 */
#include "shell/ui/FrmStatistics.h"

#include "platform/BusyCursor.h"
#include "platform/Translate.h"
#include "shell/commands/CatchBoundary.h"
#include "shell/statistics/ResourceUsage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

QTreeWidget *NewGrid(QWidget *parent, int columns)
{
    auto *grid = new QTreeWidget(parent);
    grid->setColumnCount(columns);
    grid->setRootIsDecorated(false);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setUniformRowHeights(true);
    grid->header()->setStretchLastSection(true);
    grid->header()->setSectionsMovable(false);
    return grid;
}

QLabel *NewHeading(QWidget *parent)
{
    auto *label = new QLabel(parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The bar is limited to 0..100 but the label keeps the real figure: a usage of 137.5 draws a full
// bar reading "137.5 %", and 42.6 draws the bar at 43 with "42.6 %".
QProgressBar *UsageBar(double usage, QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setRange(0, 100);
    bar->setValue(int(std::lround(std::clamp(usage, 0.0, 100.0))));
    bar->setFormat(QString::number(usage, 'f', 1) + QStringLiteral(" %"));
    bar->setTextVisible(true);
    return bar;
}

} // namespace

TFrmStatistics::TFrmStatistics(TController &controller, std::function<bool(TController &)> build, QWidget *parent)
    : QDialog(parent), FController(controller), FBuild(std::move(build))
{
    setObjectName(QStringLiteral("FrmStatistics"));
    auto *layout = new QVBoxLayout(this);
    // These counts include the last column, which holds the bar, and must match the number of
    // header labels set in Retranslate.
    const int columns[3] = {5, 4, 4};
    for (int i = 0; i < 3; ++i) {
        FHeadings[i] = NewHeading(this);
        layout->addWidget(FHeadings[i]);
        // The flash grid has no explanation, and FExplanations has room for just two labels.
        if (i < 2) {
            FExplanations[i] = new QLabel(this);
            FExplanations[i]->setWordWrap(true);
            layout->addWidget(FExplanations[i]);
        }
        FGrids[i] = NewGrid(this, columns[i]);
        FGrids[i]->setObjectName(QStringLiteral("GridView%1").arg(i + 1));
        layout->addWidget(FGrids[i], 1);
    }
    FOk = new QPushButton(this);
    FOk->setDefault(true);
    connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FOk);
    layout->addLayout(buttons);
    // Retranslate writes to the headings, explanations, grids and the button through their
    // pointers, so it can run only after all of them are made.
    Retranslate();
    resize(640, 620);
}

// The index must be 0, 1 or 2; it is not checked.
QTreeWidget *TFrmStatistics::Grid(int index) const
{
    return FGrids[index];
}

// Sets the fixed texts only. Rows already filled in keep the words they were measured with until
// Fill runs again.
void TFrmStatistics::Retranslate()
{
    setWindowTitle(_("Resources Usage Statistics"));
    FHeadings[0]->setText(_("System Function Blocks (allocated in RAM)"));
    FHeadings[1]->setText(_("User Variables Memory (allocated in RAM)"));
    FHeadings[2]->setText(_("Code and Configuration (allocated in FLASH)"));
    FExplanations[0]->setText(
        _("System Function Blocks have a limited amount for each type. Compare below how many instances for each "
          "type were used and how free instances are still available"));
    FExplanations[1]->setText(_("User variables memory is divided in fixed regions (%MX, %MW, etc.), data bock "
                                "regions (%MA)  and local variables region (variables declared inside POU's). "));
    FGrids[0]->setHeaderLabels(
        {_("Function Block"), _("Used Instances"), _("Max. Instances"), _("Free Instances"), _("Usage")});
    for (int i = 1; i < 3; ++i)
        FGrids[i]->setHeaderLabels({_("Region"), _("Allocated (bytes)"), _("Used (bytes)"), _("Usage")});
    FOk->setText(_("OK"));
}

// Replaces the rows of a grid. The number of texts in a row is also the column of its bar: four
// texts take columns 0 to 3 and the bar goes to column 4.
void TFrmStatistics::FillGrid(QTreeWidget *grid, const std::vector<TUsageRow> &rows)
{
    grid->clear();
    for (const TUsageRow &row : rows) {
        auto *item = new QTreeWidgetItem(grid, row.Texts);
        // Column 0 holds the name and keeps its left alignment; the columns after it are
        // right-aligned so that figures line up.
        for (int column = 1; column < row.Texts.size(); ++column)
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        // The item already belongs to the grid through its constructor, which setItemWidget needs
        // to find the cell. The grid then owns the bar and deletes it with the row.
        grid->setItemWidget(item, int(row.Texts.size()), UsageBar(row.Usage, grid));
    }
    // Sizing comes after the rows are in, because it measures their contents.
    grid->header()->resizeSections(QHeaderView::ResizeToContents);
}

// Measures first and touches the grids afterwards, so an exception from the measuring leaves them
// as they were. FFilled then stays false and the next show tries again.
void TFrmStatistics::Fill()
{
    const TBusyCursor busy;
    const TResourceUsage usage = TResourceUsage::Measure(FController, FBuild);
    FillGrid(FGrids[0], usage.Blocks);
    FillGrid(FGrids[1], usage.Memory);
    FillGrid(FGrids[2], usage.Flash);
    FFilled = true;
}

void TFrmStatistics::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event also comes when a minimized window is restored; the flag keeps that from
    // building the controller again.
    if (!FFilled)
        Guarded([this] { Fill(); });
}

void TFrmStatistics::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}
