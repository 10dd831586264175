#include "ladder/ui/PouVariablesPanel.h"

#include "model/iec/IECAttribute.h"
#include "model/pou/IECFunctionBlockInstance.h"
#include "model/pou/IECParameter.h"
#include "model/pou/POU.h"
#include "platform/Translate.h"

#include <QHeaderView>
#include <QTableWidget>

namespace {

// One line of a grid from its cell texts.
void SetLine(QTableWidget &grid, int row, const QStringList &cells)
{
    for (int column = 0; column < cells.size(); ++column)
        grid.setItem(row, column, new QTableWidgetItem(cells.at(column)));
}

template <class Collection, class Cells> void Fill(QTableWidget *grid, const Collection *collection, Cells cells)
{
    if (!grid)
        return;
    const int count = collection ? collection->Count() : 0;
    grid->setRowCount(count);
    for (int row = 0; row < count; ++row)
        SetLine(*grid, row, cells(*collection->GetItem(row)));
}

QString DirectionText(TIECDirection direction)
{
    return direction == dirIn ? QStringLiteral("IN") : direction == dirOut ? QStringLiteral("OUT") : QString();
}

} // namespace

TPouVariablesPanel::TPouVariablesPanel(TPOU &pou, QWidget *parent) : QTabWidget(parent), FPou(pou)
{
    setTabPosition(QTabWidget::South);
    FLocal = AddGrid(_("Local Variables"),
                     {_("Name"), _("DataType"), _("Attributes"), _("Initial Value"), _("Description")});
    if (pou.Kind() != kinFunction)
        FFBInstances =
            AddGrid(_("Function Blocks"), {_("Name"), _("Function Block Type"), _("Instance Index"), _("Description")});
    if (pou.Kind() != kinProgram)
        FParameters = AddGrid(_("Parameters"), {_("Name"), _("DataType"), _("Direction"), _("Description")});
    ShowAll();
}

QTableWidget *TPouVariablesPanel::AddGrid(const QString &caption, const QStringList &columns)
{
    auto *grid = new QTableWidget(0, int(columns.size()), this);
    grid->setHorizontalHeaderLabels(columns);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->horizontalHeader()->setStretchLastSection(true);
    addTab(grid, caption);
    return grid;
}

void TPouVariablesPanel::ShowAll()
{
    Show(TPouVariablesPage::LocalVariables);
    Show(TPouVariablesPage::Parameters);
    ShowFBInstances();
}

void TPouVariablesPanel::Show(TPouVariablesPage page)
{
    if (page == TPouVariablesPage::LocalVariables)
        Fill(FLocal, FPou.LocalVariables(), [](const TIECReference &v) {
            return QStringList{v.Name(), v.GetDefinitionString(), AttributeToText(v.Attribute()), v.InitialValue(),
                               v.Description};
        });
    else if (page == TPouVariablesPage::Parameters)
        Fill(FParameters, FPou.Parameters(), [](const TIECReference &v) {
            const auto *parameter = dynamic_cast<const TIECParameter *>(&v);
            return QStringList{v.Name(), v.GetDefinitionString(),
                               parameter ? DirectionText(parameter->Direction) : QString(), v.Description};
        });
}

void TPouVariablesPanel::ShowFBInstances()
{
    Fill(FFBInstances, FPou.FBInstances(), [](const TIECReference &v) {
        const auto *instance = dynamic_cast<const TIECFunctionBlockInstance *>(&v);
        return QStringList{v.Name(), instance ? instance->FBType : QString(),
                           instance ? QString::number(instance->InstanceIndex) : QString(), v.Description};
    });
}

bool TPouVariablesPanel::IsActive(TPouVariablesPage page) const
{
    const QWidget *current = currentWidget();
    switch (page) {
    case TPouVariablesPage::LocalVariables:
        return current && current == FLocal;
    case TPouVariablesPage::Parameters:
        return current && current == FParameters;
    default:
        return false;
    }
}
