#pragma once

#include "model/log/LogManager.h"
#include "platform/Dialogs.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

class TGlobalHardware;
class TProject;

// What every input of a fuzz target shares, made once per process: the
// application object, the shipped catalog, the ladder POUs, a recorded
// message window, dialogs that answer No and cancel password prompts, and a
// scratch folder that is also the user's documents folder. The system
// libraries are loaded once for the families the example project uses, so
// no part reader pays for loading them again, and their documents are
// parsed once, so the archive target's openings (which free and load them)
// pay only for building them.
namespace K7Fuzz {

class TContext {
public:
    static TContext &Get();

    TGlobalHardware &Hardware() { return *FHardware; }
    // The folder for files an input needs (the project file of the archive
    // target); emptied by nothing, so name files per target.
    QString FilePath(const QString &name) const { return FDir.filePath(name); }
    // Forgets what the previous input showed, and frees it: called before
    // and after each input, so that an input whose allocations outnumber
    // its frees is a leak to look for, not what the context recorded
    // (libFuzzer runs such an input again and under LeakSanitizer).
    void Reset();
    // The next password prompt, and only that one, is answered with
    // ProjectPassword(); the others are cancelled.
    void AnswerPasswordOnce();
    // A fresh example project (both controllers with every part) in the
    // scratch folder, on the libraries already loaded.
    std::unique_ptr<TProject> NewExampleProject();
    // A new project of one controller (Controller1, of the K7M family) with
    // its default task and program, whose one rung has a contact and a coil,
    // and with an empty function block when `functionBlock`; in the scratch
    // folder.
    std::unique_ptr<TProject> NewSmallProject(bool functionBlock);

private:
    TContext();

    QTemporaryDir FDir;
    TRecordingMessageSink FSink;
    std::unique_ptr<TLogManager> FLog;
    TScriptedDialogs FDialogs;
    std::unique_ptr<TGlobalHardware> FHardware;
};

// The password of the protected seed projects.
inline QString ProjectPassword()
{
    return QStringLiteral("k7fuzz");
}

// The input's bytes, not copied.
inline QByteArray Bytes(const uint8_t *data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
}
// The input as text: UTF-8, as typed texts reach the model.
inline QString Text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace K7Fuzz

class TIECDataType;

namespace K7Fuzz {

// The elementary types of the loaded system libraries, by name; null when
// the libraries lack it.
TIECDataType *Type(const char *name);
// The names of the elementary types the value encoding knows.
const QStringList &ElementaryTypeNames();

} // namespace K7Fuzz
