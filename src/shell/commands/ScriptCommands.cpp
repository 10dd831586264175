#include "shell/commands/ScriptCommands.h"

#include "model/app/App.h"
#include "model/app/SimulatorScripts.h"
#include "model/iec/Identifier.h"
#include "model/services/CurrentController.h"
#include "model/services/ProjectTree.h"
#include "model/settings/Folders.h"
#include "platform/BusyCursor.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"
#include "shell/commands/MenuId.h"

#include <QFile>
#include <QFileInfo>

namespace {

IScriptPages *Pages = nullptr;

// A script file's text: UTF-8 when it reads as such, else Windows-1252
// (what the project file stores scripts in).
bool ReadScriptFile(const QString &path, QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    text = FromUtf8OrCp1252(file.readAll());
    return true;
}

// The line (from 1) of the first character that Windows-1252, which the
// project file stores scripts in, lacks; 0 when it keeps them all.
int LineLostInProjectFile(const QString &text)
{
    const QString kept = FromCp1252(ToCp1252(text));
    for (qsizetype i = 0; i < text.size(); ++i)
        if (kept.at(i) != text.at(i))
            return int(text.left(i).count(QLatin1Char('\n'))) + 1;
    return 0;
}

// A new script of the controller holding the text: its node under the
// folder, its page, and its entry in the project file (once there is one).
void AddScript(TController &controller, const TTreeNode *folder, const QString &name, const QString &text)
{
    TSimulatorScript *script = controller.App()->SimulatorScripts().Add(name);
    // The user chose the template or the file: the script runs unasked.
    script->WrittenHere = true;
    script->KeepText(text);
    if (IProjectTree *tree = ProjectTree())
        tree->AddItem(const_cast<TTreeNode *>(folder), pntSimulatorScript, script, &controller);
    if (Pages)
        Pages->OpenScript(controller, *script, text);
    if (TProject *project = CurrentProject())
        project->SaveSimulatorScript(&controller, script);
}

void NewScriptFromTemplate(TController &controller, const TTreeNode *folder)
{
    QString text;
    if (!ReadScriptFile(ScriptTemplatePath(), text)) {
        Dialogs().ShowMessage(_("Template not found"));
        return;
    }
    AddScript(controller, folder, controller.App()->SimulatorScripts().NextFreeName(), text);
}

void AddExistingScript(TController &controller, const TTreeNode *folder)
{
    QString file;
    if (!Dialogs().OpenFileName(_("Open"), _("Python Files (*.py)|*.py"), QStringLiteral("py"), file))
        return;
    // The name runs to the first dot: pump.v2.py is the script pump. It
    // becomes a file name of the simulator's and a Python module's name.
    const QString name = QFileInfo(file).fileName().section(QLatin1Char('.'), 0, 0);
    if (!IsValidIdentifier(name)) {
        Dialogs().ShowMessage(_("Name is not valid"));
        return;
    }
    if (controller.App()->SimulatorScripts().Find(name)) {
        Dialogs().ShowMessage(_("Script name alread exists."));
        return;
    }
    QString text;
    if (!ReadScriptFile(file, text)) {
        Dialogs().ShowMessage(_("File was not found."));
        return;
    }
    if (const int line = LineLostInProjectFile(text)) {
        Dialogs().ShowMessage(Format(_("Line %d of %s holds a character that the project file cannot keep (it "
                                       "stores scripts in Windows-1252)."),
                                     {line, QFileInfo(file).fileName()}));
        return;
    }
    AddScript(controller, folder, name, text);
}

} // namespace

IScriptPages *ScriptPages()
{
    return Pages;
}

void SetScriptPages(IScriptPages *pages)
{
    Pages = pages;
}

QString ScriptTemplatePath()
{
    const QString program = Folders().ProgramFolder.isEmpty() ? ProgramFolder() : Folders().ProgramFolder;
    return program + QStringLiteral("/simulator/template/template.py");
}

bool RunScriptCommand(TController &controller, const TTreeNode *node, const char *id)
{
    if (Is(id, "New Script From Template"))
        NewScriptFromTemplate(controller, node);
    else if (Is(id, "Add Existing Script"))
        AddExistingScript(controller, node);
    else
        return false;
    return true;
}

void ShowSimulatorScript(TController &controller, TSimulatorScript &script)
{
    if (!Pages)
        return;
    if (script.Form) {
        Pages->ShowScript(script);
        return;
    }
    const TBusyCursor busy;
    QString text;
    TProject *project = CurrentProject();
    if (!project || !project->ReadSimulatorScript(&controller, &script, text)) {
        Dialogs().ShowMessage(_("File was not found."));
        return;
    }
    Pages->OpenScript(controller, script, text);
}
