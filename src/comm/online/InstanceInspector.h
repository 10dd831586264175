#pragma once

#include <QStringList>
#include <memory>
#include <vector>

class TBuildResult;
class TController;
class TSupervisory;
class TVarInstanceDesc;
class TVarsInstanceDesc;

// One row of an inspector page: its descriptor and the texts of its columns.
struct TInspectorRow {
    TVarInstanceDesc *Descriptor = nullptr;
    QStringList Texts;
};

// What the two online inspector pages show of the variable instance
// descriptors of a controller's last build: the local variables with their values, or the
// variables the controller reports as forced. The descriptors' tags are
// registered while the page inspects and released when it stops; every
// descriptor's row, tag and forced state is reset both times, so a page
// opened again never touches rows of an earlier one.
class TInstanceInspector {
public:
    enum TKind { LocalVariables, ForcedVariables };

    TInstanceInspector(TKind kind, TSupervisory &supervisory) : FKind(kind), FSupervisory(supervisory) {}
    ~TInstanceInspector();
    TInstanceInspector(const TInstanceInspector &) = delete;
    TInstanceInspector &operator=(const TInstanceInspector &) = delete;

    // Registers the tags of every descriptor (rows for the local variables).
    void InspectAll(TController *controller);
    // Releases the tags and forgets the rows.
    void Stop();
    // Takes the values under the controller's paint lock; false (and no
    // change) while the controller is offline.
    bool Refresh();

    TController *Controller() const { return FController; }
    int RowCount() const { return int(FRows.size()); }
    const TInspectorRow &Row(int index) const { return *FRows.at(size_t(index)); }
    static QStringList Columns(TKind kind);

private:
    TVarsInstanceDesc *Descriptors() const;
    void AddRow(TVarInstanceDesc *descriptor, QStringList texts);
    void RemoveRow(TVarInstanceDesc *descriptor);
    void ResetDescriptors();
    void RefreshValues();
    void RefreshForced();

    const TKind FKind;
    TSupervisory &FSupervisory;
    TController *FController = nullptr;
    // The build whose descriptors it inspects, kept while a new one runs.
    std::shared_ptr<TBuildResult> FBuild;
    std::vector<std::unique_ptr<TInspectorRow>> FRows;
};
