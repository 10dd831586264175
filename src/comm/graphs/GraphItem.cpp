#include "comm/graphs/GraphItem.h"

#include "comm/graphs/GraphData.h"
#include "comm/graphs/Graphs.h"
#include "comm/graphs/PenGraph.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReference.h"
#include "model/pou/ControllerHost.h"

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
    default:
        return dtNone;
    }
}

const TIECReference *TGraphItem::PlottableVariable(const QString &name) const
{
    const TGraphs *graphs = FGraphData->Owner();
    const IControllerHost *controller = graphs ? graphs->Controller : nullptr;
    const TIECReference *found = controller ? controller->GlobalDB()->FindVariable(name) : nullptr;
    return found && found->DataType() && found->DataType()->IsPlotableDataType() ? found : nullptr;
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
