/*
 * Sorts a controller's simulator scripts into those a simulation runs and those it leaves out.
 * Choose works in passes: it collects the scripts that have a valid name and a readable text, each
 * with the answer already known for it, puts those without an answer into a single question, and
 * then splits the collection into FRun and FLeftOut. Answers go to and come from TScriptTrust
 * under a key made from the project's file name. Both lists are cleared at the start and stay
 * empty when the user cancels.
 */
#include "shell/commands/ScriptsToRun.h"

#include "model/app/App.h"
#include "model/app/ScriptTrust.h"
#include "model/app/SimulatorScript.h"
#include "model/app/SimulatorScripts.h"
#include "model/iec/Identifier.h"
#include "model/log/LogManager.h"
#include "model/services/MessageDlg.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"

namespace {

// The buttons of the question, in this order.
enum TTrustChoice { tcRun, tcWithoutScripts, tcCancel };

struct TScriptFound {
    TScriptToRun Script;
    QString Entry;
    TScriptTrust::TAnswer Answer = TScriptTrust::taUnknown;
};

// Here taUnknown means that the user cancelled: the caller asks only about scripts without an
// answer, so it can tell this result from the two real ones.
TScriptTrust::TAnswer AskAbout(const std::vector<const TScriptFound *> &unknown)
{
    QStringList names;
    for (const TScriptFound *found : unknown)
        names << found->Script.Name;
    const QString message =
        _("This project contains simulator scripts that run as programs on this computer:") +
        QStringLiteral("\r\n\r\n") + names.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n") +
        _("They can read, change and delete your files and start other programs. Run them only if you trust "
          "where this project comes from.");
    switch (Dialogs().Choose(message, TMsgDlgType::mtWarning,
                             {_("Run them"), _("Simulate without scripts"), _("Cancel")}, tcWithoutScripts)) {
    case tcRun:
        return TScriptTrust::taRun;
    case tcWithoutScripts:
        return TScriptTrust::taLeaveOut;
    default:
        return TScriptTrust::taUnknown;
    }
}

} // namespace

bool TScriptsToRun::Choose(TProject &project, TController &controller)
{
    FRun.clear();
    FLeftOut.clear();
    const QString projectKey = TScriptTrust::ProjectKey(project.FileName);
    std::vector<TScriptFound> found;
    TSimulatorScripts &scripts = controller.App()->SimulatorScripts();
    for (int i = 0; i < scripts.Count(); ++i) {
        const TSimulatorScript *script = scripts.Item(i);
        // A script's name becomes a file name: only identifiers may.
        if (!IsValidIdentifier(script->Name)) {
            // A script skipped here or below ends in neither list; the message line is its only
            // trace, and the other scripts go on.
            ShowMessageLine(Format(_("Simulator script %s has an invalid name and was not staged."), {script->Name}));
            continue;
        }
        TScriptFound next{{script->Name, QString()}, TSimulatorScript::EntryName(controller.Name(), script->Name)};
        if (!project.ReadSimulatorScript(&controller, script, next.Script.Text)) {
            ShowMessageLine(Format(_("Simulator script %s could not be staged."), {script->Name}));
            continue;
        }
        // The flag outranks a stored answer. The current text is then remembered as allowed, so
        // that the answer can be found by the text when the flag is not set.
        next.Answer = script->WrittenHere ? TScriptTrust::taRun : TScriptTrust::AnswerFor(projectKey, next.Script.Text);
        if (script->WrittenHere)
            TScriptTrust::Remember(projectKey, next.Entry, next.Script.Text, TScriptTrust::taRun);
        found.push_back(std::move(next));
    }
    // These pointers into found hold because nothing is added to it from here on.
    std::vector<const TScriptFound *> unknown;
    for (const TScriptFound &script : found)
        if (script.Answer == TScriptTrust::taUnknown)
            unknown.push_back(&script);
    if (!unknown.empty()) {
        const TScriptTrust::TAnswer answer = AskAbout(unknown);
        if (answer == TScriptTrust::taUnknown)
            return false;
        // The one answer goes to the unknown scripts alone. With one script allowed before and two
        // unknown, "Simulate without scripts" leaves out the two and the first still runs.
        for (TScriptFound &script : found)
            if (script.Answer == TScriptTrust::taUnknown) {
                script.Answer = answer;
                TScriptTrust::Remember(projectKey, script.Entry, script.Script.Text, answer);
            }
    }
    for (TScriptFound &script : found) {
        if (script.Answer == TScriptTrust::taRun)
            FRun.push_back(std::move(script.Script));
        else
            FLeftOut << script.Script.Name;
    }
    return true;
}
