// A walk over every command of the workbench on a copy of the example
// project: each action of the menu bar and the tool bars, and each item of
// the tree's popup menus for every kind of node of both controllers.
// Questions are answered, files go to a temporary folder, controllers are
// pointed at a local port where nothing listens. No command may answer that
// it is not built, and none may crash.
#include "model/app/App.h"
#include "model/pou/POU.h"
#include "model/settings/Settings.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/messages/MessageBoard.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/tree/TreeMenus.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ManagerForm.h"
#include "shell/ui/PageArea.h"
#include "support/Workbench.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <tuple>

using namespace K7Test;

namespace {

// The words of every line the workbench writes for a command it lacks.
const QString Unbuilt = QStringLiteral("not available in this workbench");

const QString Sample = QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj");

// Commands the walk leaves alone, and why.
const std::map<QString, QString> &Skipped()
{
    static const std::map<QString, QString> skipped = {
        {QStringLiteral("ActionExit"), QStringLiteral("closes the window the walk runs in")},
        {QStringLiteral("ActionCalculator"), QStringLiteral("starts a program of the machine")},
        {QStringLiteral("ActionTravemo"), QStringLiteral("starts a program of the machine")},
        {QStringLiteral("ActionSimulate"),
         QStringLiteral("starts the simulator process and goes online; the simulation tests drive it")},
        {QStringLiteral("ActionCripLib"),
         QStringLiteral("rewrites the program folder's system libraries, which the other tests read")},
        {QStringLiteral("ActionDecripLib"),
         QStringLiteral("rewrites the program folder's system libraries, which the other tests read")},
    };
    return skipped;
}

// Windows that talk to a controller are closed untouched: the walk's
// controllers have nothing to answer them.
bool TalksToAController(const QObject &dialog)
{
    static const QStringList windows = {QStringLiteral("TFrmCommWindow"), QStringLiteral("TFrmPlcTools"),
                                        QStringLiteral("TFrmUpload"), QStringLiteral("TFrmRemoteHardware")};
    return windows.contains(QLatin1String(dialog.metaObject()->className()));
}

// The dialog's OK button, if it has one that is enabled.
QAbstractButton *OkButton(QDialog &dialog)
{
    for (auto *box : dialog.findChildren<QDialogButtonBox *>())
        if (QAbstractButton *ok = box->button(QDialogButtonBox::Ok); ok && ok->isEnabled())
            return ok;
    for (auto *button : dialog.findChildren<QPushButton *>())
        if (button->isEnabled() && button->text().remove(QLatin1Char('&')) == QLatin1String("OK"))
            return button;
    return nullptr;
}

// A user who agrees: questions get their first affirmative button, files
// are saved into the walk's folder, opening one is cancelled, and a modal
// window is confirmed with OK as it stands (closed when it has none).
class TAgreeingDialogs : public TScriptedDialogs {
public:
    explicit TAgreeingDialogs(QString folder) : FFolder(std::move(folder)) {}

    TModalResult MessageDlg(const QString &message, TMsgDlgType type, TMsgDlgButtons buttons) override
    {
        TScriptedDialogs::MessageDlg(message, type, buttons);
        if (buttons & mbYes)
            return TModalResult::mrYes;
        return buttons & mbOK ? TModalResult::mrOk : TModalResult::mrNo;
    }
    bool SaveFileName(const QString &caption, const QString &filter, const QString &ext, QString &file) override
    {
        TScriptedDialogs::SaveFileName(caption, filter, ext, file);
        const QString name = QFileInfo(file).fileName();
        file = QDir(FFolder).filePath(name.isEmpty() ? QStringLiteral("walk.") + ext : name);
        return true;
    }
    bool ChooseFolder(const QString &caption, QString &folder) override
    {
        TScriptedDialogs::ChooseFolder(caption, folder);
        folder = QDir(FFolder).filePath(QStringLiteral("chosen"));
        QDir().mkpath(folder);
        return true;
    }
    int ExecModal(QObject &dialog) override
    {
        TScriptedDialogs::ExecModal(dialog);
        auto *window = qobject_cast<QDialog *>(&dialog);
        if (!window || TalksToAController(dialog))
            return QDialog::Rejected;
        QAbstractButton *ok = OkButton(*window);
        if (!ok)
            return QDialog::Rejected;
        ok->click();
        return window->result();
    }

private:
    QString FFolder;
};

// Where a node sits: the rows from the root down, with its caption and kind
// to tell whether the tree still holds it there.
struct TNodePlace {
    std::vector<int> Rows;
    QString Caption;
    int Kind = 0;
};

TNodePlace PlaceOf(const TTreeNode *node)
{
    TNodePlace place{{}, node->Caption, node->Kind};
    for (const TTreeNode *n = node; n->Parent; n = n->Parent)
        place.Rows.insert(place.Rows.begin(), n->Row());
    return place;
}

const TTreeNode *NodeAt(const TTreeNode *root, const TNodePlace &place)
{
    const TTreeNode *node = root;
    for (int row : place.Rows) {
        if (row >= int(node->Children.size()))
            return nullptr;
        node = node->Children[size_t(row)].get();
    }
    return node->Caption == place.Caption && node->Kind == place.Kind ? node : nullptr;
}

void Collect(const TTreeNode *node, std::vector<const TTreeNode *> &nodes)
{
    nodes.push_back(node);
    for (const auto &child : node->Children)
        Collect(child.get(), nodes);
}

// Every action reachable from a menu, sub-menus included, in menu order.
void MenuActions(const QMenu &menu, std::vector<QAction *> &actions)
{
    for (QAction *action : menu.actions()) {
        if (action->isSeparator())
            continue;
        if (action->menu())
            MenuActions(*action->menu(), actions);
        else
            actions.push_back(action);
    }
}

// The walk's workbench and its record of what the commands said.
class TWalk {
public:
    TWalk()
    {
        FDialogs.emplace(FWorkbench.Documents.FilePath(QStringLiteral("saved")));
        QDir().mkpath(FWorkbench.Documents.FilePath(QStringLiteral("saved")));
        FScope.emplace(*FDialogs);
        // A window shown modally around the dialogs service would stop the
        // walk: it is closed and reported.
        FWatchdog.setInterval(200);
        QObject::connect(&FWatchdog, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                FFaults << QStringLiteral("%1: a modal %2 outside the dialogs service")
                               .arg(FDoing, QLatin1String(modal->metaObject()->className()));
                modal->close();
            }
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
        });
        FWatchdog.start();
    }

    TWorkbench &Workbench() { return FWorkbench; }
    TMainForm &Form() { return *FWorkbench.Form; }
    const QStringList &Faults() const { return FFaults; }

    // The example, as committed (or as seeded), opened anew; its
    // controllers talk to a local port where nothing listens.
    bool Reopen()
    {
        Form().Session().CloseProject(true);
        QFile::remove(FWorkbench.File);
        QFile::copy(FSource, FWorkbench.File);
        QFile::setPermissions(FWorkbench.File, QFile::ReadOwner | QFile::WriteOwner);
        Form().OpenArgument(FWorkbench.File);
        TProject *project = FWorkbench.Project();
        if (!project)
            return false;
        const int port = FreePort();
        for (int i = 0; i < project->Controllers().Count(); ++i)
            ConnectToLocalPort(*project->Controllers()[i], port);
        FWorkbench.SelectController(project->Controllers()[0]);
        return true;
    }
    // The example with what it lacks for a menu of its own in each
    // controller: a data type with a member, a Modbus frame, an OPC group
    // with a variable and a simulator script. Later openings start from it.
    void Seed()
    {
        QVERIFY(Reopen());
        TProjectTreeModel &tree = Form().TreeModel();
        // A port takes frames in master mode only.
        const std::pair<int, const char *> steps[] = {{-26, "New Data Type"},
                                                      {pntDataType, "Add Member"},
                                                      {pntFramesetContainer, "Master Mode"},
                                                      {pntFramesetContainer, "New Frame"},
                                                      {-54, "Add Group"},
                                                      {pntOPCGroup, "Add Variable"},
                                                      {-45, "New Script From Template"}};
        TProject &project = *FWorkbench.Project();
        for (int i = 0; i < project.Controllers().Count(); ++i)
            for (const auto &[kind, entry] : steps) {
                const TTreeNode *node = OfKind(tree.Folders(project.Controllers()[i])->Controller, kind);
                QVERIFY2(node, entry);
                FWorkbench.Select(node);
                const std::unique_ptr<QMenu> menu = Form().Manager()->CreatePopupMenu();
                QVERIFY(menu);
                QAction *action = menu->findChild<QAction *>(QLatin1String(entry));
                QVERIFY2(action && action->isEnabled(), entry);
                if (!action->isCheckable() || !action->isChecked())
                    action->trigger();
            }
        const QString seeded = FWorkbench.Documents.FilePath(QStringLiteral("plant/seeded.qrj"));
        QVERIFY(Form().Session().SaveAs(seeded, false));
        FSource = seeded;
    }

    bool ProjectIsTheCopy() const
    {
        const TProject *project = FWorkbench.Project();
        return project && QFileInfo(project->FileName) == QFileInfo(FWorkbench.File);
    }

    // Runs a command and keeps what it said that tells it is not built.
    void Run(const QString &what, const std::function<void()> &command)
    {
        FDoing = what;
        qInfo("walk: %s", qPrintable(what));
        FDialogs->Shown.clear();
        Form().Board().ClearMessages();
        command();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TMessageLines &messages = Form().Board().Lines(TMessageList::Messages);
        for (int row = 0; row < messages.Count(); ++row)
            Check(what, messages.Text(row));
        TMessageLines &build = Form().Board().Lines(TMessageList::Build);
        for (int row = build.Count() < FBuildRows ? 0 : FBuildRows; row < build.Count(); ++row)
            Check(what, build.Text(row));
        FBuildRows = build.Count();
        for (const QString &text : FDialogs->Texts())
            Check(what, text);
        ++FRun;
    }
    int RunCount() const { return FRun; }

private:
    void Check(const QString &what, const QString &text)
    {
        if (text.contains(Unbuilt))
            FFaults << what + QStringLiteral(": ") + text;
    }

    // The first node of a kind below `from`; a negative kind is a folder of
    // that picture.
    static const TTreeNode *OfKind(const TTreeNode *from, int kind)
    {
        return FirstNode(from, [kind](const TTreeNode &node) {
            return kind < 0 ? node.Kind == tnkFolder && node.Icon == -kind : node.Kind == kind;
        });
    }

    TWorkbench FWorkbench;
    QString FSource = Sample;
    std::optional<TAgreeingDialogs> FDialogs;
    std::optional<TDialogsScope> FScope;
    QTimer FWatchdog;
    QStringList FFaults;
    QString FDoing;
    int FBuildRows = 0;
    int FRun = 0;
};

// The actions of the menu bar and of every tool bar with the menus of its
// buttons, each once, the language switches last (English the very last,
// so that every other line is read in English).
std::vector<QAction *> WalkedActions(TMainForm &form)
{
    std::vector<QAction *> reached;
    for (QAction *entry : form.menuBar()->actions())
        if (entry->menu())
            MenuActions(*entry->menu(), reached);
    for (QToolBar *bar : form.findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly))
        for (QAction *action : bar->actions()) {
            if (action->isSeparator() || !action->objectName().startsWith(QLatin1String("Action")))
                continue;
            reached.push_back(action);
            if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action)); button && button->menu())
                MenuActions(*button->menu(), reached);
        }
    std::vector<QAction *> actions;
    std::set<QAction *> seen;
    for (QAction *action : reached)
        if (seen.insert(action).second)
            actions.push_back(action);
    const QStringList last = {QStringLiteral("ActionPortuguese"), QStringLiteral("ActionFrench"),
                              QStringLiteral("ActionEnglish")};
    std::stable_sort(actions.begin(), actions.end(), [&last](QAction *a, QAction *b) {
        return last.indexOf(a->objectName()) < last.indexOf(b->objectName());
    });
    return actions;
}

// A node of each popup menu of each controller: kinds, folder pictures and
// the menu that opens on them tell them apart.
std::vector<TNodePlace> NodesOfEveryMenu(TProjectTreeModel &tree)
{
    std::vector<const TTreeNode *> nodes;
    Collect(tree.Root(), nodes);
    std::set<std::tuple<const TController *, QString, int, int>> kinds;
    std::vector<TNodePlace> places;
    for (const TTreeNode *node : nodes) {
        const TTreeMenu menu = TreeMenuOf(tree, node, TTreeMenuContext::Current());
        if (menu.Name.isEmpty())
            continue;
        if (kinds.insert({tree.GetControllerOfNode(node), menu.Name, node->Kind, node->Icon}).second)
            places.push_back(PlaceOf(node));
    }
    return places;
}

// The entry of an open popup menu for an item, main actions included.
QAction *EntryOf(const QMenu &menu, const TTreeMenuItem &item)
{
    for (QAction *action : menu.actions())
        if (action->objectName() == QLatin1String(item.Id) ||
            (*item.Action && action->objectName() == QLatin1String(item.Action)))
            return action;
    return nullptr;
}

} // namespace

class TestCommandWalk : public QObject {
    Q_OBJECT

private slots:
    void everyMenuAndToolButtonActs();
    void everyTreePopupItemActs();
};

// Each action runs twice: with the project open, and again with a ladder
// editor in front, where the editing and ladder commands come alive.
void TestCommandWalk::everyMenuAndToolButtonActs()
{
    TWalk walk;
    QVERIFY(walk.Reopen());
    QStringList never;
    for (const bool ladderShown : {false, true}) {
        for (QAction *action : WalkedActions(walk.Form())) {
            const QString name = action->objectName();
            if (Skipped().count(name))
                continue;
            if (!walk.ProjectIsTheCopy())
                QVERIFY(walk.Reopen());
            if (ladderShown && !walk.Form().ActiveLadderForm())
                walk.Workbench().Project()->Controllers()[0]->App()->Find(QStringLiteral("Program0"))->Show();
            walk.Form().UpdateActions();
            if (!action->isEnabled() || !action->isVisible()) {
                never << name;
                continue;
            }
            never.removeAll(name);
            walk.Run(name, [action] { action->trigger(); });
        }
    }
    QVERIFY2(walk.Faults().isEmpty(), qPrintable(walk.Faults().join(QLatin1Char('\n'))));
    QVERIFY(walk.RunCount() > 0);
    never.removeDuplicates();
    qInfo("never enabled in the walk: %s", qPrintable(never.join(QLatin1Char(' '))));
}

// Every visible, enabled item of the popup menu of every kind of node of
// both controllers. A command that took its node away has the project
// opened anew for the next one.
void TestCommandWalk::everyTreePopupItemActs()
{
    TWalk walk;
    // The OPC folder and its entries (after the start-up read the settings).
    Settings().debug.viewOPC = true;
    const auto restore = qScopeGuard([] { Settings().debug.viewOPC = false; });
    walk.Seed();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(walk.Reopen());
    TProjectTreeModel &tree = walk.Form().TreeModel();
    const std::vector<TNodePlace> places = NodesOfEveryMenu(tree);
    std::set<QString> menus;
    std::set<int> controllers;
    for (const TNodePlace &place : places) {
        const TTreeNode *first = NodeAt(tree.Root(), place);
        if (!first) {
            QVERIFY(walk.Reopen());
            first = NodeAt(tree.Root(), place);
            QVERIFY2(first, qPrintable(place.Caption));
        }
        const TTreeMenu menu = TreeMenuOf(tree, first, TTreeMenuContext::Current());
        for (const TTreeMenuItem &item : menu.Items) {
            if (item.IsSeparator() || Skipped().count(QLatin1String(item.Action)))
                continue;
            const TTreeNode *node = NodeAt(tree.Root(), place);
            if (!node || !walk.ProjectIsTheCopy()) {
                QVERIFY(walk.Reopen());
                node = NodeAt(tree.Root(), place);
                QVERIFY2(node, qPrintable(place.Caption));
            }
            walk.Workbench().Select(node);
            const std::unique_ptr<QMenu> shown = walk.Form().Manager()->CreatePopupMenu();
            QVERIFY(shown);
            QAction *entry = EntryOf(*shown, item);
            if (!entry || !entry->isVisible() || !entry->isEnabled())
                continue;
            menus.insert(menu.Name);
            if (place.Rows.size() > 1)
                controllers.insert(place.Rows[1]);
            const QString what = QStringLiteral("%1 (%2) > %3").arg(menu.Name, place.Caption, QLatin1String(item.Id));
            walk.Run(what, [entry] { entry->trigger(); });
        }
    }
    QVERIFY2(walk.Faults().isEmpty(), qPrintable(walk.Faults().join(QLatin1Char('\n'))));
    QVERIFY2(menus.count(QStringLiteral("PmController")), "the controllers' own menu was walked");
    QCOMPARE(controllers.size(), size_t(2));
    QVERIFY(walk.RunCount() > 0);
}

QTEST_MAIN(TestCommandWalk)
#include "tst_commandwalk.moc"
