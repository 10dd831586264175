/*
 * Drives the real main window the way a user would, through its actions, project tree, popup menus
 * and key events. The constructor shows the form and prepares a writable project copy; a test then
 * opens a project, selects a node and triggers entries, which act on the current selection. Free
 * functions find tree nodes, send keys and point a controller at a local port. Dialogs are
 * answered by the scripted set, whose texts Said joins with the message list.
 */
#include "support/Workbench.h"

#include "comm/interface/CommTcp.h"
#include "comm/ui/FrmUpload.h"
#include "model/startup/Globals.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/messages/MessageLines.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/ui/ManagerForm.h"
#include "support/BuildFixtures.h"
#include "support/SupervisionSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIdentityProxyModel>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTest>
#include <QTreeView>
#include <algorithm>

namespace K7Test {

namespace {

const QString Sample = QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj");

} // namespace

TWorkbench::TWorkbench()
{
    Form = std::make_unique<TMainForm>();
    Form->resize(1024, 700);
    Form->show();
    QDir(Documents.Path()).mkpath(QStringLiteral("plant"));
    File = Documents.FilePath(QStringLiteral("plant/copy.qrj"));
    QFile::copy(Sample, File);
    // QFile::copy also copies the permissions, so a read-only sample would otherwise give a copy
    // that cannot be saved.
    QFile::setPermissions(File, QFile::ReadOwner | QFile::WriteOwner);
}

TWorkbench::~TWorkbench()
{
    // The window goes first, while the globals it may use still exist; the documents folder and
    // dialogs, being members, outlive both steps.
    Form.reset();
    FinalizeGlobals();
}

TProject *TWorkbench::Project() const
{
    return Form->Session().Project();
}

bool TWorkbench::Enabled(const char *action) const
{
    return Form->Action(QLatin1String(action))->isEnabled();
}

void TWorkbench::Trigger(const char *action)
{
    Form->Action(QLatin1String(action))->trigger();
}

void TWorkbench::SelectController(TController *controller) const
{
    TManagerForm *manager = Form->Manager();
    // The view shows a proxy over the tree model, so an index of the source model must be mapped
    // before the view can take it.
    const auto *proxy = static_cast<const QIdentityProxyModel *>(manager->Tree()->model());
    const QModelIndex node = Form->TreeModel().IndexOf(Form->TreeModel().Folders(controller)->Controller);
    manager->Tree()->setCurrentIndex(proxy->mapFromSource(node));
}

QString TWorkbench::OpenGoodProject()
{
    const QString good = Documents.FilePath(QStringLiteral("good/good.qrj"));
    QDir().mkpath(QFileInfo(good).absolutePath());
    WriteGoodProject(good);
    Form->OpenArgument(good);
    SelectController(Project()->Controllers()[0]);
    return good;
}

void TWorkbench::Select(const TTreeNode *node) const
{
    TManagerForm *manager = Form->Manager();
    const auto *proxy = static_cast<const QIdentityProxyModel *>(manager->Tree()->model());
    manager->Tree()->setCurrentIndex(proxy->mapFromSource(Form->TreeModel().IndexOf(node)));
}

void TWorkbench::Popup(const char *menuName, const char *entry) const
{
    const std::unique_ptr<QMenu> menu = Form->Manager()->CreatePopupMenu();
    // A failed check returns from this function only; the calling test goes on with the failure
    // recorded.
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), QLatin1String(menuName));
    QAction *action = menu->findChild<QAction *>(QLatin1String(entry));
    QVERIFY2(action && action->isVisible() && action->isEnabled(), entry);
    action->trigger();
}

void TWorkbench::Change() const
{
    Project()->Controllers()[0]->Guid = QStringLiteral("ABCDEF0123456789ABCDEF0123456789");
    Project()->Modified = true;
    Project()->SetSaved(false);
}

QString TWorkbench::Said() const
{
    QStringList said;
    for (const QString &text : Dialogs.Texts())
        said << QStringLiteral("box: ") + text;
    const TMessageLines &lines = Form->Board().Lines(TMessageList::Messages);
    for (int i = 0; i < lines.Count(); ++i)
        said << QStringLiteral("messages: ") + lines.Text(i);
    return said.join(QLatin1Char('\n'));
}

const TTreeNode *FirstNode(const TTreeNode *from, const std::function<bool(const TTreeNode &)> &predicate)
{
    // A child is tested before its own descendants, and the starting node itself is never tested.
    // With children A (holding A1) and B, the order is A, A1, B.
    for (const auto &child : from->Children) {
        if (predicate(*child))
            return child.get();
        if (const TTreeNode *found = FirstNode(child.get(), predicate))
            return found;
    }
    return nullptr;
}

const TTreeNode *FirstOfKind(const TTreeNode *from, int kind)
{
    return FirstNode(from, [kind](const TTreeNode &node) { return node.Kind == kind; });
}

void Type(int key, Qt::KeyboardModifiers modifiers)
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus->window()->windowHandle(), Qt::Key(key), modifiers);
}

void TypeText(const QString &text)
{
    for (const QChar c : text) {
        // The focus is looked up again for each character, since a key may move it or open another
        // window.
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus->window()->windowHandle(), c.toLatin1());
    }
}

int FreePort()
{
    int ephemeral = 32768;
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    // The file holds two numbers, of which the first is the lower end: "32768 60999" gives 32768,
    // and a port is then drawn from 10000 to 32767. Unreadable text parses as 0 and is raised to
    // 2048; without the file the default stays.
    if (range.open(QIODevice::ReadOnly))
        ephemeral = qBound(
            2048, QString::fromLatin1(range.readAll()).simplified().section(QLatin1Char(' '), 0, 0).toInt(), 65535);
    const auto freeOnBoth = [](int port) {
        // Both servers close on return, so the port is free for the caller but not reserved.
        QTcpServer v4, v6;
        return v4.listen(QHostAddress::LocalHost, quint16(port)) &&
               v6.listen(QHostAddress::LocalHostIPv6, quint16(port));
    };
    for (int attempt = 0; attempt < 1000; ++attempt)
        if (const int port = QRandomGenerator::global()->bounded(std::min(10000, ephemeral / 2), ephemeral);
            freeOnBoth(port))
            return port;
    // After 1000 failed draws the system picks the port, which is then tried on the IPv4 loopback
    // only.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

void ConnectToLocalPort(TController &controller, int port)
{
    // The interface must be set to TCP first, because the cast below is unchecked.
    controller.SetCommInterface(citTcp);
    auto &tcp = static_cast<TCommTcp &>(*controller.CommInterface()).CommPort();
    tcp.HostIP = QStringLiteral("127.0.0.1");
    tcp.SetHostPort(port);
}

QString TWorkbench::UploadFromPlc(const QString &target)
{
    QString settings;
    Dialogs.Shown.clear();
    // The handler is registered before the action that opens the window, and it refers to this
    // function's locals, so it must run before Trigger returns. The settings text is read before
    // the click; the button becoming enabled again marks the end, waited for up to 30 seconds.
    Dialogs.FillModal([&target, &settings](QObject &dialog) {
        auto &window = static_cast<TFrmUpload &>(dialog);
        settings = window.SettingsText();
        window.SetTargetFileName(target);
        window.UploadButton()->click();
        WaitFor([&window] { return window.UploadButton()->isEnabled(); }, 30000);
        return int(QDialog::Rejected);
    });
    Trigger("ActionUploadFromPLC");
    return settings;
}

} // namespace K7Test
