#include "model/log/LogManager.h"

#include "platform/Format.h"
#include "platform/Translate.h"

namespace {
TLogManager *gLogManager = nullptr;
}

QString SeverityToString(TCompileErrorSeverity severity)
{
    switch (severity) {
    case esHint:
        return _("[ Hint  ]");
    case esWarning:
        return _("[Warning]");
    case esError:
        return _("[ Error ]");
    case esMessage:
        break;
    }
    return QString();
}

QString TLog::ControllerTag() const
{
    return ControllerName.isNull() ? QString() : QLatin1Char('[') + ControllerName + QLatin1Char(']');
}

QString TGenericLog::Text() const
{
    return ControllerTag() + QStringLiteral("  ") + Msg;
}

QString TPouLog::Text() const
{
    QString text = ControllerTag() + SeverityToString(Severity);
    if (LineNumber > 0)
        text += Format(QStringLiteral("[Line %4.4d]"), {LineNumber});
    return text + QStringLiteral("  ") + Msg;
}

TLogManager::TLogManager(IMessageSink *sink) : FSink(sink)
{
}

TLogManager::~TLogManager()
{
    Clear();
}

void TLogManager::SetLogMode(TLogMode mode)
{
    if (mode == lmFind)
        return;
    FTarget = mode == lmBuild ? TMessageList::Build : TMessageList::Messages;
    FHasTarget = true;
    if (FSink)
        FSink->BringToFront(FTarget);
}

void TLogManager::ForgetPou(const TPOU *pou)
{
    for (const auto &entry : FLogs)
        if (auto *log = dynamic_cast<TPouLog *>(entry.get()); log && log->Pou == pou)
            log->Pou = nullptr;
}

void TLogManager::Clear()
{
    // Lines point at their entries: empty the lists before freeing them.
    // A window that fails to empty a list must not keep the counts alive.
    if (FSink) {
        try {
            FSink->ClearList(TMessageList::Messages);
            FSink->ClearList(TMessageList::Build);
        } catch (...) {
        }
    }
    FLogs.clear();
    Errors = 0;
    Warnings = 0;
}

int TLogManager::Show(const QString &text)
{
    if (!FSink || !FHasTarget)
        return -1;
    // A line that cannot be shown is lost; its entry stays counted.
    try {
        FSink->BringToFront(TMessageList::Build);
        return FSink->AppendLine(FTarget, text);
    } catch (...) {
        return -1;
    }
}

void TLogManager::ShowEntry(const TLog *entry)
{
    // An entry's line is made only for a list that shows it: a build adds
    // a few entries a POU, and a run without window shows none.
    if (!FSink || !FHasTarget)
        return;
    const int line = Show(entry->Text());
    if (line < 0)
        return;
    try {
        FSink->SetLineEntry(FTarget, line, entry);
    } catch (...) {
    }
}

TGenericLog *TLogManager::Add(const QString &controllerName, const QString &context, const QString &message)
{
    auto entry = std::make_unique<TGenericLog>();
    entry->ControllerName = controllerName;
    entry->Context = context;
    entry->Msg = message;
    TGenericLog *raw = entry.get();
    FLogs.push_back(std::move(entry));
    ShowEntry(raw);
    return raw;
}

TPouLog *TLogManager::Add(const QString &controllerName, const QString &message, int lineNumber, const TPOU *pou,
                          TCompileErrorSeverity severity, TRungPlace place)
{
    auto entry = std::make_unique<TPouLog>();
    entry->ControllerName = controllerName;
    entry->Msg = message;
    entry->LineNumber = lineNumber;
    entry->Pou = pou;
    entry->Place = place;
    entry->Severity = severity;
    TPouLog *raw = entry.get();
    FLogs.push_back(std::move(entry));
    if (severity == esError) {
        ++Errors;
        if (FSink)
            FSink->ShowWindow();
    } else if (severity == esWarning) {
        ++Warnings;
    }
    ShowEntry(raw);
    return raw;
}

void TLogManager::ShowQuantities(const QString &name)
{
    QString status;
    if (Errors > 0)
        status = Format(_("%s has errors"), {name});
    else if (Warnings > 0)
        status = Format(_("%s has warnings"), {name});
    else
        status = Format(_("%s compiled OK"), {name});
    Show(Format(_("[%s]  %d errors, %d warnings    %s"), {name, Errors, Warnings, status}));
}

TLogManager *LogManager()
{
    return gLogManager;
}

void SetLogManager(TLogManager *manager)
{
    gLogManager = manager;
}

void ShowMessageLine(const QString &text)
{
    IMessageSink *sink = gLogManager ? gLogManager->Sink() : nullptr;
    if (!sink)
        return;
    // As with the build's lines: a window that fails loses the line, and
    // the caller (the simulator's console reader) goes on.
    try {
        sink->AppendLine(TMessageList::Messages, text);
        sink->BringToFront(TMessageList::Messages);
    } catch (...) {
    }
}
