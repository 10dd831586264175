#pragma once

#include "comm/graphs/GraphDataType.h"

#include <QString>

class TGraphData;
class TIECReference;
class TPOU;
class TPenGraph;
class TTag;

// A pen of a graph: a variable of the controller drawn in a colour: a
// global one, or a program's own one named "<program>.<variable>" (or by
// its name alone while only one program declares it).
// While its graph's page is open it has a chart pen, and while the graph
// samples, the supervision's tag of its variable.
class TGraphItem {
public:
    TGraphItem(TGraphData *graphData, const QString &name, const QString &variableName, const TIECReference *reference,
               int color, bool enabled);

    QString Name;
    const TIECReference *Reference = nullptr; // the variable found for VariableName
    const TPOU *Pou = nullptr;                // the program it belongs to; nullptr for a global

    const QString &VariableName() const { return FVariableName; }
    // Stores the name; an open graph looks the variable up again.
    void SetVariableName(const QString &name);
    int PenColor() const { return FPenColor; } // 0x00BBGGRR
    // Store the value and pass it to the chart pen.
    void SetPenColor(int color);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);

    TTag *Tag() const { return FTag; }
    void SetTag(TTag *tag) { FTag = tag; }
    TPenGraph *PenGraph() const { return FPenGraph; }
    void ForgetPenGraph() { FPenGraph = nullptr; }
    // Gives the chart pen the variable (as caption too), the colour, the
    // switch and the sample type of the variable, and keeps it.
    void SetPenData(TPenGraph *pen);
    // The chart's sample type of the pen's variable: dtNone for other types,
    // arrays and no variable.
    TGraphDataType ChartDataType() const;
    // Whether the name is a variable of the controller (a global, or a
    // program's own one) with a type a chart plots.
    bool ValidateVariable(const QString &name) const;
    // That variable (nullptr when there is none) and, for a program's own
    // one, the program. A global of that name comes first.
    const TIECReference *PlottableVariable(const QString &name, const TPOU **pou = nullptr) const;
    // The name as the pen keeps it: a program's variable named alone, while
    // it is no global and only one program declares it, is written
    // "<program>.<variable>" as declared, so that a program declaring the
    // same name later changes nothing.
    QString StoredName(const QString &name) const;

    TGraphData *GraphData() const { return FGraphData; }
    // Marks the owning graph modified.
    void SetModified(bool value);
    QString ToString() const { return Name; }

private:
    TGraphData *FGraphData;
    QString FVariableName;
    int FPenColor = 0;
    bool FEnabled = true;
    TTag *FTag = nullptr;
    TPenGraph *FPenGraph = nullptr;
};
