#pragma once

#include "hardware/catalog/GlobalHardware.h"
#include "platform/Dialogs.h"
#include "project/project/Project.h"
#include "project/project/SampleProject.h"
#include "support/TestSupport.h"

#include <memory>

namespace K7Test {

// The shipped catalog of the build's program folder, read once per run.
TGlobalHardware &ShippedCatalog();

// A sample project (two controllers of different families, everything a
// controller owns) with a recorded message log and scripted dialogs, for
// the object's lifetime.
struct TSampleProjectFixture {
    TRecordedMessages Messages;
    TScriptedDialogs Dialogs;
    TDialogsScope DialogsScope{Dialogs};
    std::unique_ptr<TProject> Project = std::make_unique<TProject>();
    TSampleControllers Controllers = BuildSampleProject(*Project, ShippedCatalog());
};

} // namespace K7Test
