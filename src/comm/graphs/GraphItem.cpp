/*
 * Ties a graph's pen to a controller variable and to the chart pen that draws it. A name is looked
 * up as a global first, then as a program's variable, then through StoredName, which puts the
 * program before a bare name that only one program declares. The setters store their value in any
 * case and pass it on only while the graph is active, so SetPenData can hand the stored values to
 * a chart pen that comes later.
 */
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
    // The name splits at its first dot: "Main.T1.ET" looks for "T1.ET" in Main. A missing or
    // leading dot gives no program. `owner` is written only on success, so a caller must clear it
    // beforehand.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const TApp *app = controller.App();
    const TPOU *program = dot > 0 && app ? app->Find(name.left(dot), kinProgram) : nullptr;
    TIECReference *found = program ? program->FindVariable(name.mid(dot + 1)) : nullptr;
    if (found && owner)
        *owner = program;
    return found;
}

// The one program that declares a variable of that name; none when no
// program or several do, since the name alone would not say which one.
const TPOU *ProgramDeclaring(const IControllerHost &controller, const QString &name)
{
    const TApp *app = controller.App();
    if (!app || name.isEmpty() || name.contains(QLatin1Char('.')))
        return nullptr;
    const TPOU *declaring = nullptr;
    for (int i = 0; i < app->GetPOUCount(); ++i) {
        const TPOU *pou = app->GetItem(i);
        if (pou->Kind() != kinProgram || !pou->FindVariable(name))
            continue;
        if (declaring)
            return nullptr;
        declaring = pou;
    }
    return declaring;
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
    // Going through dtNone gives the queue a change of type even when the pen keeps the one it
    // had, such as dtInt again.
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
        // IsPlottable admits durations by a test of its own; without this case they would pass
        // validation and still get dtNone.
        return dtUDInt;
    default:
        return dtNone;
    }
}

const TIECReference *TGraphItem::PlottableVariable(const QString &name, const TPOU **pou) const
{
    if (pou)
        *pou = nullptr;
    const IControllerHost *controller = FGraphData->Controller();
    if (!controller)
        return nullptr;
    // A global of that name ends the search even when its type cannot be plotted, so it hides a
    // program's variable of the same name.
    const TIECReference *found = controller->GlobalDB()->FindVariable(name);
    if (!found)
        found = ProgramVariable(*controller, name, pou);
    // When StoredName returns the name unchanged, this repeats the lookup that just failed and
    // finds nothing.
    if (!found)
        found = ProgramVariable(*controller, StoredName(name), pou);
    if (IsPlottable(found))
        return found;
    // The lookup may have stored a program for a variable whose type was then refused.
    if (pou)
        *pou = nullptr;
    return nullptr;
}

QString TGraphItem::StoredName(const QString &name) const
{
    const IControllerHost *controller = FGraphData->Controller();
    if (!controller || controller->GlobalDB()->FindVariable(name))
        return name;
    const TPOU *program = ProgramDeclaring(*controller, name);
    // ProgramDeclaring has just found the variable in this program, so the second lookup can be
    // dereferenced; it supplies the declared spelling.
    return program ? program->Name() + QLatin1Char('.') + program->FindVariable(name)->Name() : name;
}

bool TGraphItem::ValidateVariable(const QString &name) const
{
    return PlottableVariable(name) != nullptr;
}

void TGraphItem::SetModified(bool value)
{
    // Clearing is ignored, since one pen cannot tell whether the rest of the graph is unchanged.
    if (value)
        FGraphData->SetModified(true);
}
