#pragma once

#include <QString>

class TGraphData;
class TIECReference;

// A pen of a graph: a global variable of the controller drawn in a colour.
class TGraphItem {
public:
    static constexpr int DefaultPenColor = 0xC0C0C0; // silver

    explicit TGraphItem(TGraphData *graphData) : FGraphData(graphData) {}

    QString Name;
    int PenColor = DefaultPenColor; // 0x00BBGGRR
    bool Enabled = true;
    const TIECReference *Reference = nullptr; // the variable found for VariableName

    const QString &VariableName() const { return FVariableName; }
    void SetVariableName(const QString &name) { FVariableName = name; }

    TGraphData *GraphData() const { return FGraphData; }
    // Marks the owning graph modified.
    void SetModified(bool value);
    QString ToString() const { return Name; }

private:
    TGraphData *FGraphData;
    QString FVariableName;
};
