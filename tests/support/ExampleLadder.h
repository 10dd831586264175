#pragma once

#include "support/SampleProject.h"

class QImage;
class TPOULadder;

namespace K7Test {

// The example project in memory, with its first controller's ladder
// program (start/stop latch, timer, call of the user function block).
struct TExampleLadder {
    TRecordedMessages Messages;
    TScriptedDialogs Dialogs;
    TDialogsScope DialogsScope{Dialogs};
    std::unique_ptr<TProject> Project = std::make_unique<TProject>();
    TPOULadder *Program = nullptr;

    TExampleLadder();
};

// Compares a picture with the golden file of that name under
// fixtures/ladder; with K7_UPDATE_GOLDEN set in the environment the golden
// file is written instead. A differing picture is saved beside the test
// executable as <name>.actual.png. Returns an empty text or what differs.
QString CompareGolden(const QImage &image, const QString &name);

} // namespace K7Test
