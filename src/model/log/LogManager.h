#pragma once

#include "model/log/MessageSink.h"

#include <QString>
#include <memory>
#include <vector>

class TPOU;

// Shared with the build: the severity of a log entry.
enum TCompileErrorSeverity { esMessage, esHint, esWarning, esError };

// The translated tag a build line carries for a severity ("" for a message).
QString SeverityToString(TCompileErrorSeverity severity);

enum TLogMode { lmMessage, lmBuild, lmFind };

// One entry of the log; the text of its line is computed from its fields.
class TLog {
public:
    virtual ~TLog() = default;
    virtual QString Text() const = 0;

    QString Msg;
    // The name of the controller the entry is about; null when none.
    QString ControllerName;
    TCompileErrorSeverity Severity = esMessage;

protected:
    QString ControllerTag() const;
};

class TGenericLog : public TLog {
public:
    QString Text() const override;
    QString Context; // kept with the entry, not shown
};

// Where in its rung a message points: the element's 0-based index among
// the rung's elements and the pin's among the box's connectors; -1 when
// it points at the whole rung, or at the whole element.
struct TRungPlace {
    int Element = -1;
    int Pin = -1;
};

class TPouLog : public TLog {
public:
    QString Text() const override;
    const TPOU *Pou = nullptr;
    int LineNumber = 0; // 1-based rung number; 0 or less: no rung
    TRungPlace Place;
};

// Collects the messages of a build and of other long operations, shows each
// as a line of the message window and counts errors and warnings.
class TLogManager {
public:
    explicit TLogManager(IMessageSink *sink = nullptr);
    ~TLogManager();

    // The message window, or nullptr while there is none.
    void SetSink(IMessageSink *sink) { FSink = sink; }
    IMessageSink *Sink() const { return FSink; }

    void SetLogMode(TLogMode mode);
    void Clear();
    // The POU is about to be deleted: its messages stay but point at no
    // POU, so that a POU made later at the same address is not opened for
    // them.
    void ForgetPou(const TPOU *pou);
    // controllerName: null when the entry is about no controller.
    TGenericLog *Add(const QString &controllerName, const QString &context, const QString &message);
    TPouLog *Add(const QString &controllerName, const QString &message, int lineNumber, const TPOU *pou,
                 TCompileErrorSeverity severity, TRungPlace place = {});
    // Appends a line to the target list; its index, or -1 when not shown.
    int Show(const QString &text);
    void ShowQuantities(const QString &name);

    int Errors = 0;
    int Warnings = 0;
    int Count() const { return int(FLogs.size()); }
    const TLog *Entry(int index) const { return FLogs.at(size_t(index)).get(); }

private:
    void ShowEntry(const TLog *entry);

    IMessageSink *FSink = nullptr;
    bool FHasTarget = false;
    TMessageList FTarget = TMessageList::Messages;
    std::vector<std::unique_ptr<TLog>> FLogs;
};

// The one log manager of the run (created at start-up; nullptr before).
TLogManager *LogManager();
void SetLogManager(TLogManager *manager);

// Appends a plain line without entry to the Messages list and brings it to
// the front; the simulator's console output and the model's reports of
// damaged parts arrive here.
void ShowMessageLine(const QString &text);
