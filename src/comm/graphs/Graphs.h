#pragma once

#include "comm/graphs/GraphData.h"
#include "platform/OwningList.h"

#include <QByteArray>
#include <functional>
#include <memory>
#include <vector>

class IControllerHost;

// The trend graph definitions of one controller, stored as the archive
// entry controller name + ".graphs.xml".
class TGraphs {
public:
    static constexpr int MaxGraphs = 16;

    IControllerHost *Controller = nullptr;
    // Called whenever the list or one of its graphs becomes modified, so the
    // project counts as unsaved.
    std::function<void()> OnModified;

    // Appends a graph named "Graph " + the new count, sampling every 50 ms,
    // modified; the 17th is refused with a message and nullptr.
    TGraphData *Add(int maxy, int miny, int interval, int backgroundColor, int gridColor, bool enableGrid);
    // Removes and frees the graph; the list becomes modified.
    void Delete(TGraphData *graph);
    void Clear() { FGraphs.Clear(); }
    int Count() const { return FGraphs.Count(); }
    TGraphData *Item(int index) const { return FGraphs.Item(index); }
    int IndexOf(const TGraphData *graph) const;

    // Its own flag or any graph's.
    bool Modified() const;
    // Sets the flag of every graph and the list's own.
    void SetModified(bool value);
    void NotifyModified();

    // Renames the variable, whatever the case it was stored in, in every pen
    // (the new name upper-cased).
    void ReplaceVariable(const QString &oldName, const QString &newName);
    // The controller's program took a new name: the pens on its own
    // variables ("<program>.<variable>") take it too.
    void RenameProgram(const QString &oldName, const QString &newName);
    // The variable is being deleted: no pen keeps it.
    void ForgetVariable(const TIECReference *variable);

    QByteArray GetAsXmlStream();
    // A document with another root puts prefix + " Graphs data corrupted."
    // into the message window and leaves the list as it was.
    void SetFromXmlStream(const QByteArray &text, const QString &prefix = QString());

private:
    TOwningList<TGraphData> FGraphs;
    bool FModified = false;
};
