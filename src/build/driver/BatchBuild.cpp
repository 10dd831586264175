/*
 * Runs one folder build for the console, borrowing two pieces of global state: the hardware
 * catalog, when none is open yet, and the log manager's sink. Both are given back before the exit
 * code is returned.
 */
#include "build/driver/BatchBuild.h"

#include "build/driver/DirBuilder.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "model/log/LogManager.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Paths.h"
#include "platform/Translate.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <memory>

int TConsoleMessageSink::AppendLine(TMessageList, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    // Flushed line by line, since standard output into a pipe or a file is otherwise held back
    // until its buffer fills.
    std::fflush(stdout);
    return FLines++;
}

int RunBatchBuild(const QString &folder)
{
    if (!QFileInfo(folder).isDir()) {
        std::fprintf(stderr, "%s\n", qPrintable(Format(_("%s is no folder."), {QDir::toNativeSeparators(folder)})));
        return bxNoFolder;
    }
    std::unique_ptr<TGlobalHardware> catalog;
    if (!GlobalHardware()) {
        // Without the catalog no controller of any project could be read:
        // the run says why instead of failing every project.
        try {
            catalog = CreateRequiredGlobalHardware(ProgramFolder() + QStringLiteral("/catalog/brun.abs"));
        } catch (const K7Exception &error) {
            std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
            return bxFailed;
        }
        // The global keeps a bare pointer while `catalog` owns the object, so it is reset below
        // before `catalog` goes out of scope.
        SetGlobalHardware(catalog.get());
    }
    TConsoleMessageSink console;
    TLogManager *log = LogManager();
    IMessageSink *previous = log ? log->Sink() : nullptr;
    if (log)
        log->SetSink(&console);
    bool built = false;
    {
        // The inner block ends the builder's life while the console sink and the catalog are still
        // in place.
        TDirBuilder builder(folder);
        built = builder.Build();
    }
    if (log)
        log->SetSink(previous);
    if (catalog)
        SetGlobalHardware(nullptr);
    return built ? bxBuilt : bxFailed;
}
