#include "comm/graphs/GraphItem.h"

#include "comm/graphs/GraphData.h"
#include "comm/graphs/Graphs.h"
#include "comm/graphs/PenGraph.h"
#include "model/app/App.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReference.h"
#include "model/pou/ControllerHost.h"
#include "model/pou/POU.h"

namespace {

// A chart plots the types IEC 61131-3 counts as numbers and switches, and
// a duration (a timer's elapsed time) as its milliseconds.
bool IsPlottable(const TIECReference *variable)
{
    const TIECDataType *type = variable ? variable->DataType() : nullptr;
    return type && (type->IsPlotableDataType() || type->ElementaryDataType() == edtTime);
}

// "<program>.<variable>": a variable of one of the controller's programs.
TIECReference *ProgramVariable(const IControllerHost &controller, const QString &name, const TPOU **owner)
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const TApp *app = controller.App();
    const TPOU *program = dot > 0 && app ? app->Find(name.left(dot), kinProgram) : nullptr;
    TIECReference *found = program ? program->FindVariable(name.mid(dot + 1)) : nullptr;
    if (found && owner)
        *owner = program;
    return found;
}

} // namespace

TGraphItem::TGraphItem(TGraphData *graphData, const QString &name, const QString &variableName,
                       const TIECReference *reference, int color, bool enabled)
    : Name(name), Reference(reference), FGraphData(graphData), FVariableName(variableName), FPenColor(color),
      FEnabled(enabled)
{
}

void TGraphItem::SetVariableName(const QString &name)
{
    FVariableName = name;
    if (FGraphData->Active())
        FGraphData->UpdateTags(*this);
}

void TGraphItem::SetPenColor(int color)
{
    FPenColor = color;
    if (FGraphData->Active() && FPenGraph)
        FPenGraph->SetColor(TColor(color));
}

void TGraphItem::SetEnabled(bool enabled)
{
    FEnabled = enabled;
    if (FGraphData->Active() && FPenGraph)
        FPenGraph->SetEnabled(enabled);
}

void TGraphItem::SetPenData(TPenGraph *pen)
{
    pen->SetVariable(FVariableName);
    pen->SetColor(TColor(FPenColor));
    pen->SetEnabled(FEnabled);
    pen->Queue().SetDataType(dtNone);
    pen->Queue().SetDataType(ChartDataType());
    FPenGraph = pen;
}

TGraphDataType TGraphItem::ChartDataType() const
{
    if (!Reference || !Reference->DataType() || Reference->VarType() == ivtArray)
        return dtNone;
    switch (Reference->DataType()->ElementaryDataType()) {
    case edtBool:
        return dtBool;
    case edtInt:
        return dtInt;
    case edtUint:
        return dtUInt;
    case edtDInt:
        return dtDInt;
    case edtUDInt:
        return dtUDInt;
    case edtWord:
        return dtWORD;
    case edtDWord:
        return dtDWORD;
    case edtReal:
        return dtReal;
    case edtTime:
        return dtUDInt;
    default:
        return dtNone;
    }
}

const TIECReference *TGraphItem::PlottableVariable(const QString &name, const TPOU **pou) const
{
    if (pou)
        *pou = nullptr;
    const TGraphs *graphs = FGraphData->Owner();
    const IControllerHost *controller = graphs ? graphs->Controller : nullptr;
    if (!controller)
        return nullptr;
    const TIECReference *found = controller->GlobalDB()->FindVariable(name);
    if (!found)
        found = ProgramVariable(*controller, name, pou);
    if (IsPlottable(found))
        return found;
    if (pou)
        *pou = nullptr;
    return nullptr;
}

bool TGraphItem::ValidateVariable(const QString &name) const
{
    return PlottableVariable(name) != nullptr;
}

void TGraphItem::SetModified(bool value)
{
    if (value)
        FGraphData->SetModified(true);
}
