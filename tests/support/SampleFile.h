#pragma once

#include "platform/Dialogs.h"
#include "project/project/Project.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

namespace K7Test {

// A copy of examples/sample.qrj in a temporary folder, with the shipped
// catalog current, scripted dialogs and a recorded message window.
struct TSampleFile {
    TRecordedMessages Messages;
    TScriptedDialogs Dialogs;
    TDialogsScope Scope{Dialogs};
    QTemporaryDir Dir;
    QString File;

    TSampleFile();
    bool Open(TProject &project) const;
};

} // namespace K7Test
