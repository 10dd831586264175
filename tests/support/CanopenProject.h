#pragma once

#include "platform/Dialogs.h"
#include "support/TestSupport.h"

#include <QString>
#include <memory>

class TController;
class TNetLocalCan;
class TProject;

namespace K7Test {

// Catalog code of the CANopen master module.
constexpr int CanopenMasterModule = 605;

// The fixture EDS of the CANopen tests (with its specification document,
// which sets node id 5, beside it).
QString FixtureEds();

// A project whose one controller, of the family "K7M" or "K7S", has a CPU
// and a CANopen master module; one node, added from the fixture EDS
// through the project's add operation, is on the module's port.
std::unique_ptr<TProject> MakeCanopenProject(const QString &fileName, const QString &family);
void WriteCanopenProject(const QString &fileName, const QString &family);

// The chassis line's CANopen project in a temporary documents folder, with
// a recorded message log and scripted dialogs, for the object's lifetime.
struct TCanopenFixture {
    TDocumentsFolder Documents;
    TRecordedMessages Messages;
    TScriptedDialogs Dialogs;
    TDialogsScope Scope{Dialogs};
    std::unique_ptr<TProject> Project;
    TController *Controller = nullptr;

    TCanopenFixture();
    ~TCanopenFixture();
};

// The controller's first CANopen master port.
TNetLocalCan &CanPort(const TController &controller);

} // namespace K7Test
