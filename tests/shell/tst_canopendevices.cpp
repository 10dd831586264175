// The project tree's CANopen commands in the workbench: "Add Device..." on
// a CANopen port through the device chooser, and a double click on a node
// through the CANopen dialog, down to the saved project, its batch build
// and the network file.
#include "hardware/accesspath/AccessPath.h"
#include "hardware/canopen/CanopenHost.h"
#include "hardware/canopen/EdsCatalog.h"
#include "hardware/canopen/EdsMap.h"
#include "hardware/canopen/EdsParser.h"
#include "hardware/canopen/NetLocalCan.h"
#include "hardware/canopen/NetRemoteCan.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "hardware/devices/IOVariableArea.h"
#include "inspector/canopen/CanConfigEditor.h"
#include "inspector/ui/FrmCanConfig.h"
#include "inspector/ui/FrmEdsSelect.h"
#include "inspector/ui/FrmPdoConfig.h"
#include "inspector/ui/FrmSelPDOMapping.h"
#include "ladder/pou/POULadder.h"
#include "ladder/rungs/Rung.h"
#include "model/app/App.h"
#include "model/globals/GlobalDataBlock.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/controller/NetLocalCanPort.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/ui/ManagerForm.h"
#include "support/BuildFixtures.h"
#include "support/CanopenProject.h"
#include "support/LadderBuild.h"
#include "support/ModulesProject.h"
#include "support/Workbench.h"

#include <QComboBox>
#include <QDir>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

using namespace K7Test;

namespace {

const TTreeNode *PortNode(const TWorkbench &w, TController *controller)
{
    return FirstOfKind(w.Form->TreeModel().Folders(controller)->Controller, pntNetLocal);
}

const TTreeNode *NodeOf(const TTreeNode *port, const TNetRemote *remote)
{
    for (const auto &child : port->Children)
        if (child->Kind == pntNetRemote && child->Data == remote)
            return child.get();
    return nullptr;
}

// Opens the sample project and selects the CANopen port of its second
// controller; its tree node, none when the project did not open.
const TTreeNode *OpenSamplePort(TWorkbench &w)
{
    w.Form->OpenArgument(w.File);
    const TTreeNode *port = w.Project() ? PortNode(w, w.Project()->Controllers()[1]) : nullptr;
    if (port)
        w.Select(port);
    return port;
}

// Chooses the device of that name in the device chooser.
TScriptedDialogs::TFiller ChooseDevice(const QString &name, bool importFirst = false)
{
    return [name, importFirst](QObject &object) {
        auto &dialog = static_cast<TFrmEdsSelect &>(object);
        if (importFirst)
            dialog.Import();
        const QList<QTreeWidgetItem *> rows = dialog.DeviceList()->findItems(name, Qt::MatchExactly);
        if (!rows.isEmpty())
            dialog.DeviceList()->setCurrentItem(rows.first());
        dialog.Ok();
        return dialog.result();
    };
}

// Double-clicks the node in the project tree.
void DoubleClick(const TWorkbench &w, const TTreeNode *node)
{
    w.Select(node);
    QTreeView *tree = w.Form->Manager()->Tree();
    Q_EMIT tree->doubleClicked(tree->currentIndex());
}

// What the CANopen dialog showed when it opened.
struct TSeen {
    QString Caption;
    bool OkEnabled = false;
    bool Shown = false;
};

// Ticks every unticked PDO, asks for the EDS's PDOs in both trees and
// presses OK.
TScriptedDialogs::TFiller TickDefaultOk(TScriptedDialogs &dialogs, TSeen &seen)
{
    return [&dialogs, &seen](QObject &object) {
        auto &dialog = static_cast<TFrmCanConfig &>(object);
        seen = {dialog.windowTitle(), dialog.OkButton()->isEnabled(), true};
        for (int direction : {0, 1})
            for (int i = 0; i < dialog.PdoTree(direction)->topLevelItemCount(); ++i)
                dialog.PdoTree(direction)->topLevelItem(i)->setCheckState(0, Qt::Checked);
        dialogs.Answer(TModalResult::mrYes);
        dialogs.Answer(TModalResult::mrYes);
        dialog.Default(0);
        dialog.Default(1);
        dialog.Ok();
        return dialog.result();
    };
}

TScriptedDialogs::TFiller Look(TSeen &seen)
{
    return [&seen](QObject &object) {
        auto &dialog = static_cast<TFrmCanConfig &>(object);
        seen = {dialog.windowTitle(), dialog.OkButton()->isEnabled(), true};
        return int(QDialog::Rejected);
    };
}

// The recognising family's base with two CANopen masters (one node from
// the fixture EDS on each) and two digital input modules of one kind.
// Program0 names two variables of each module and each node, the first by
// its direct address and the second by the symbolic name it is given.
struct TTradedModules {
    static constexpr int InputModule = 301;
    QString File;

    explicit TTradedModules(const TWorkbench &w) : File(w.Documents.FilePath(QStringLiteral("traded/traded.qrj")))
    {
        QDir().mkpath(QFileInfo(File).absolutePath());
        auto project = MakeComposedProject(File, QStringLiteral("K7R"), 221,
                                           {{105, {}},
                                            {901, {}},
                                            {CanopenMasterModule, {}},
                                            {CanopenMasterModule, {}},
                                            {InputModule, {}},
                                            {InputModule, {}}});
        TController &c = *project->Controllers()[0];
        for (TNetLocalCan *port : Ports(c))
            project->AddNetRemote(&c, *port, FixtureEds());
        TPOULadder &program = *LadderPou(*project, QStringLiteral("Program0"));
        const QStringList addresses = Addresses(Owners(c));
        for (int i = 0; i < addresses.size(); ++i) {
            QString operand = addresses[i];
            if (i % 2 == 1) {
                operand = QStringLiteral("NAMED%1").arg(i);
                c.GlobalDB()->FindVariable(addresses[i])->SetName(operand);
            }
            TRung *rung = program.Rungs.Add();
            LinkSeries(AddContact(rung->LadderBlocks, operand), AddCoil(rung->LadderBlocks, QStringLiteral("%MX80")));
        }
        TProjectFile(*project).SaveProject(true);
    }

    static QList<TNetLocalCan *> Ports(const TController &c)
    {
        QList<TNetLocalCan *> ports;
        const TAccessPath &path = *c.AccessPath();
        for (int i = 0; i < path.CountNetLocal(); ++i)
            if (auto *port = dynamic_cast<TNetLocalCanPort *>(path.GetNetLocal(i)))
                ports << &port->Port();
        return ports;
    }
    static QList<TDevice *> Modules(const TController &c, int code)
    {
        QList<TDevice *> modules;
        for (int i = 0; i < c.Devices()->Count(); ++i)
            if (TDevice *device = c.Devices()->GetItem(i); device->Profile && device->Profile->Code == code)
                modules << device;
        return modules;
    }
    // The input modules, then the nodes, in the controller's order.
    struct TOwners {
        QList<const TDevice *> Modules;
        QList<const TNetRemoteCan *> Nodes;
    };
    static TOwners Owners(const TController &c)
    {
        TOwners owners;
        for (const TDevice *module : Modules(c, InputModule))
            owners.Modules << module;
        for (const TNetLocalCan *port : Ports(c))
            owners.Nodes << port->GetRemote(0);
        return owners;
    }
    // The direct addresses the program's rungs name, in rung order: two of
    // each input module, then two of each node, as the owners have them now.
    static QStringList Addresses(const TOwners &owners)
    {
        QStringList addresses;
        for (const TDevice *module : owners.Modules)
            addresses << module->Variables[0]->IECName(0) << module->Variables[0]->IECName(1);
        for (const TNetRemoteCan *node : owners.Nodes)
            addresses << node->Variables->Item(0)->IECName() << node->Variables->Item(1)->IECName();
        return addresses;
    }
    // Where a rung's operand does not name the variable of the address its
    // rung expects.
    static QString Misnamed(TController &c, const QStringList &addresses)
    {
        const TPOULadder &program = *static_cast<TPOULadder *>(c.App()->GetPOU(QStringLiteral("Program0")));
        QStringList wrong;
        for (int i = 0; i < addresses.size(); ++i) {
            const TRung *rung = program.Rungs.Items(program.Rungs.Count() - addresses.size() + i);
            const TLadderSimpleBlock *contact = nullptr;
            for (int b = 0; b < rung->LadderBlocks.Count(); ++b)
                if (rung->LadderBlocks.Items(b)->Style() == lbsContact)
                    contact = static_cast<const TLadderSimpleBlock *>(rung->LadderBlocks.Items(b));
            if (!contact) {
                wrong << QStringLiteral("rung %1 has no contact").arg(i);
                continue;
            }
            const TIECReference *named = c.GlobalDB()->FindVariable(contact->Variable);
            if (named != c.GlobalDB()->FindVariable(addresses[i]))
                wrong << QStringLiteral("%1 names %2, not %3")
                             .arg(contact->Variable, named ? named->Name() : "nothing", addresses[i]);
        }
        return wrong.join(QStringLiteral("; "));
    }
};

// Drags the first device onto the second in the project tree.
void DragOnto(const TWorkbench &w, const TDevice *dragged, const TDevice *target)
{
    TProjectTreeModel &model = w.Form->TreeModel();
    QAbstractItemModel *shown = w.Form->Manager()->Tree()->model();
    const auto *proxy = static_cast<const QIdentityProxyModel *>(shown);
    const QModelIndex from = proxy->mapFromSource(model.IndexOf(model.FindNode(dragged)));
    const QModelIndex onto = proxy->mapFromSource(model.IndexOf(model.FindNode(target)));
    std::unique_ptr<QMimeData> data(shown->mimeData({from}));
    QVERIFY(data && shown->canDropMimeData(data.get(), Qt::CopyAction, -1, -1, onto));
    QVERIFY(shown->dropMimeData(data.get(), Qt::CopyAction, -1, -1, onto));
}

} // namespace

class TestCanopenDevices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addDeviceOnSamplePort();
    void addDeviceMappingDummies();
    void thirtyThirdDeviceRefused();
    void sampleNodeOpensReadOnly();
    void importOntoFolderReportsFailure();
    void configuredNodeBuildsItsNetworkFile();
    void pdoConfigDialog();
    void mappingChooserDialog();
    void exchangedModulesKeepTheirUses();
    void deletingAUsedNodeAsksFirst();
};

void TestCanopenDevices::addDeviceOnSamplePort()
{
    TWorkbench w;
    const TTreeNode *portNode = OpenSamplePort(w);
    QVERIFY(portNode);
    TController *slot = w.Project()->Controllers()[1];
    auto &port = *portNode->DataAs<TNetLocalCan>();
    QCOMPARE(port.Count(), 1);
    w.Dialogs.FillModal(ChooseDevice(QStringLiteral("QA AO4 Terminal")));
    w.Popup("PmNetLocal", "Add Device...");
    QCOMPARE(port.Count(), 2);
    auto &added = static_cast<TNetRemoteCan &>(*port.GetItem(1));
    QCOMPARE(added.NodeId, 2);
    QCOMPARE(added.Name, QStringLiteral("QA_AO4_TERMINAL_1"));
    QCOMPARE(added.DeviceType, QStringLiteral("QA AO4 Terminal"));
    const TTreeNode *node = NodeOf(portNode, &added);
    QVERIFY(node);

    // Its dialog opens captioned with its name; tick, "Default...", OK.
    TSeen seen;
    w.Dialogs.FillModal(TickDefaultOk(w.Dialogs, seen));
    DoubleClick(w, node);
    QVERIFY(seen.Shown);
    QCOMPARE(seen.Caption, QStringLiteral("CANopen mapping for QA_AO4_TERMINAL_1"));
    QVERIFY(seen.OkEnabled);
    QVERIFY(slot->AccessPath()->Modified());

    // Saved, reopened, and built by the program itself.
    w.Trigger("ActionSaveAll");
    w.Trigger("ActionClose");
    QVERIFY(!w.Project());
    w.Form->OpenArgument(w.File);
    QVERIFY(w.Project());
    QCOMPARE(PortNode(w, w.Project()->Controllers()[1])->DataAs<TNetLocalCan>()->Count(), 2);
    w.Trigger("ActionClose");
    const TBatchRun run = RunK7soft(QFileInfo(w.File).absolutePath(), w.Documents.Path());
    QVERIFY2(run.ExitCode == 0, qPrintable((run.Lines + run.Errors).join(QLatin1Char('\n'))));
}

// A device whose default mapping pads its PDO with dummy entries, written
// the way EDS editors write them: imported, added, saved and built. A
// dummy names a basic type's index, which no section describes.
void TestCanopenDevices::addDeviceMappingDummies()
{
    TWorkbench w;
    const TTreeNode *portNode = OpenSamplePort(w);
    QVERIFY(portNode);
    auto &port = *portNode->DataAs<TNetLocalCan>();
    w.Dialogs.AnswerFile(Fixture(QStringLiteral("canopen/tarso_ai4.eds")));
    w.Dialogs.FillModal(ChooseDevice(QStringLiteral("Tarso AI4 Module"), true));
    w.Popup("PmNetLocal", "Add Device...");
    QVERIFY2(port.Count() == 2, qPrintable(w.Dialogs.Texts().join(QLatin1Char('\n'))));
    const auto &added = static_cast<const TNetRemoteCan &>(*port.GetItem(1));
    const TPDO *pdo = added.PDOCollection()->GetSendPDO(0);
    QVERIFY(pdo->Enabled);
    QCOMPARE(pdo->GetCount(), 4);
    const struct {
        const char *name;
        int index;
        TElementaryDataType type;
    } expected[] = {{"Dummy0006", 0x0006, edtUint},
                    {"Read analogue input 16-bit2", 0x6401, edtInt},
                    {"Dummy0006", 0x0006, edtUint},
                    {"Read analogue input 16-bit4", 0x6401, edtInt}};
    for (int k = 0; k < 4; ++k) {
        const TPDOMapping *mapping = pdo->GetItem(k);
        QCOMPARE(mapping->Name, QLatin1String(expected[k].name));
        QCOMPARE(mapping->Index, expected[k].index);
        QCOMPARE(mapping->BitLength, 16);
        QCOMPARE(mapping->DataType, expected[k].type);
        QCOMPARE(mapping->IECName.left(3), QStringLiteral("%IW"));
    }

    w.Trigger("ActionSaveAll");
    w.Trigger("ActionClose");
    const TBatchRun run = RunK7soft(QFileInfo(w.File).absolutePath(), w.Documents.Path());
    QVERIFY2(run.ExitCode == 0, qPrintable((run.Lines + run.Errors).join(QLatin1Char('\n'))));
}

void TestCanopenDevices::thirtyThirdDeviceRefused()
{
    TWorkbench w;
    const TTreeNode *portNode = OpenSamplePort(w);
    QVERIFY(portNode);
    auto &port = *portNode->DataAs<TNetLocalCan>();
    while (port.Count() < 32)
        port.Add(std::make_unique<TNetRemoteCan>());
    w.Select(portNode);
    w.Popup("PmNetLocal", "Add Device...");
    QCOMPARE(port.Count(), 32);
    QCOMPARE(w.Dialogs.Texts().last(), QStringLiteral("Maximum of 32 remote devices already configured."));
    QCOMPARE(w.Dialogs.PendingAnswers(), 0);
}

void TestCanopenDevices::sampleNodeOpensReadOnly()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    QVERIFY(w.Project());
    TController *slot = w.Project()->Controllers()[1];
    const TTreeNode *portNode = PortNode(w, slot);
    const TTreeNode *node = FirstOfKind(portNode, pntNetRemote);
    QVERIFY(node);
    auto &remote = *static_cast<TNetRemoteCan *>(node->DataAs<TNetRemote>());
    const int pdos = remote.PDOCollection()->CountReceive();
    TSeen seen;
    w.Dialogs.FillModal(Look(seen));
    DoubleClick(w, node);
    QVERIFY(seen.Shown);
    QVERIFY(!seen.OkEnabled);
    QVERIFY(w.Dialogs.Texts().join(QLatin1Char('\n')).contains(remote.Name));
    QCOMPARE(remote.PDOCollection()->CountReceive(), pdos);
    QVERIFY(!slot->AccessPath()->Modified());
}

void TestCanopenDevices::importOntoFolderReportsFailure()
{
    TWorkbench w;
    TFrmEdsSelect dialog;
    const QString folder = UserEdsFolder() + QStringLiteral("/quillon_io8.eds");
    QVERIFY(QDir().mkpath(folder));
    w.Dialogs.AnswerFile(FixtureEds());
    w.Dialogs.Answer(TModalResult::mrYes);
    dialog.Import();
    QVERIFY(w.Dialogs.Texts().last().contains(QStringLiteral("quillon_io8.eds")));
    QVERIFY(QFileInfo(folder).isDir());
    // The list is built again all the same.
    QVERIFY(dialog.DeviceList()->topLevelItemCount() > 0);
}

void TestCanopenDevices::configuredNodeBuildsItsNetworkFile()
{
    TWorkbench w;
    const QString file = w.Documents.FilePath(QStringLiteral("can/plant.qrj"));
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    WriteCanopenProject(file, QStringLiteral("K7S"));
    w.Form->OpenArgument(file);
    QVERIFY(w.Project());
    TController *controller = w.Project()->Controllers()[0];
    const TTreeNode *node = FirstOfKind(PortNode(w, controller), pntNetRemote);
    QVERIFY(node);
    TSeen seen;
    w.Dialogs.FillModal(TickDefaultOk(w.Dialogs, seen));
    DoubleClick(w, node);
    QVERIFY(seen.OkEnabled);
    w.Trigger("ActionSaveAll");
    w.Trigger("ActionClose");
    const TBatchRun run = RunK7soft(QFileInfo(file).absolutePath(), w.Documents.Path());
    QVERIFY2(run.ExitCode == 0, qPrintable((run.Lines + run.Errors).join(QLatin1Char('\n'))));
    QByteArray walk;
    const int walked =
        RunTool(QStringLiteral("python3"),
                {QStringLiteral(K7_SOURCE_DIR "/tests/build/walk_canopen.py"),
                 QFileInfo(file).absolutePath() + QStringLiteral("/plant.bin"), QStringLiteral("--slave")},
                &walk);
    QVERIFY2(walked == 0, walk.constData());
}

// A transmit PDO of type 255 edits its inhibit time alone; OK checks the
// number of syncs all the same, in words that stay English.
void TestCanopenDevices::pdoConfigDialog()
{
    TScriptedDialogs dialogs;
    const TDialogsScope scope(dialogs);
    TFrmPdoConfig dialog({0, 0, 0, 5}, 1, nullptr);
    QVERIFY(dialog.InhibitTimeEdit()->isEnabled());
    QVERIFY(!dialog.NumberOfSyncsEdit()->isEnabled());
    QVERIFY(!dialog.EventTimeEdit()->isEnabled());
    dialog.Ok();
    QCOMPARE(dialogs.Texts().last(), QStringLiteral("Number of Syncs : valid values between 1 and 240"));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    dialog.TransmissionTypeList()->setCurrentIndex(1);
    QVERIFY(dialog.NumberOfSyncsEdit()->isEnabled());
    QVERIFY(!dialog.InhibitTimeEdit()->isEnabled());
    dialog.NumberOfSyncsEdit()->setText(QStringLiteral("300"));
    Q_EMIT dialog.NumberOfSyncsEdit()->editingFinished();
    QCOMPARE(dialog.NumberOfSyncsEdit()->text(), QStringLiteral("240"));
    dialog.Ok();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Values().NumberOfSyncs, 240);
    QCOMPARE(dialog.Values().TransmissionType, 1);
}

// A PDO holding 48 bits takes a 16-bit object and refuses a 32-bit one.
void TestCanopenDevices::mappingChooserDialog()
{
    TScriptedDialogs dialogs;
    const TDialogsScope scope(dialogs);
    const std::unique_ptr<TEdsMap> eds = TEdsParser().parse(Fixture(QStringLiteral("canopen/brisa_mx10.eds")));
    TFrmSelPDOMapping chooser(*eds, 48, 1);
    QTreeWidget *tree = chooser.Tree();
    QCOMPARE(tree->topLevelItemCount(), 4);
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    chooser.OkButton()->click();
    QCOMPARE(dialogs.Texts().last(), QStringLiteral("Maximum PDO size is 64 bits"));
    QVERIFY(!chooser.SelMapping());
    tree->setCurrentItem(tree->topLevelItem(1));
    chooser.OkButton()->click();
    QCOMPARE(chooser.result(), int(QDialog::Accepted));
    QCOMPARE(chooser.SelMapping()->Index, 0x2300);
}

// Two modules of one kind trading places in a family that recognises its
// modules take each other's addresses, and so do the nodes of two CANopen
// masters: every use follows its own variable, whether it names the
// address or the symbolic name, and the project saves it so.
void TestCanopenDevices::exchangedModulesKeepTheirUses()
{
    TWorkbench w;
    const TTradedModules traded(w);
    w.Form->OpenArgument(traded.File);
    QVERIFY(w.Project());
    TController *c = w.Project()->Controllers()[0];
    const TTradedModules::TOwners owners = TTradedModules::Owners(*c);
    const QStringList before = TTradedModules::Addresses(owners);
    QCOMPARE(TTradedModules::Misnamed(*c, before), QString());
    for (const int code : {int(TTradedModules::InputModule), CanopenMasterModule}) {
        const QList<TDevice *> pair = TTradedModules::Modules(*c, code);
        QCOMPARE(pair.size(), 2);
        DragOnto(w, pair[0], pair[1]);
    }
    // The modules and the nodes did take each other's addresses.
    const QStringList after = TTradedModules::Addresses(owners);
    QCOMPARE(after.mid(0, 2), before.mid(2, 2));
    QCOMPARE(after.mid(4, 2), before.mid(6, 2));
    QCOMPARE(TTradedModules::Misnamed(*c, after), QString());

    QVERIFY(TProjectFile(*w.Project()).SaveProject(false));
    w.Form->OpenArgument(traded.File);
    QCOMPARE(TTradedModules::Misnamed(*w.Project()->Controllers()[0], after), QString());
}

// Deleting a CANopen node, or the master module that holds it, names the
// places that use the node's variables and asks first: the nodes after it
// would take over its direct addresses, and those uses with them. No
// keeps the node and the module; Yes deletes.
void TestCanopenDevices::deletingAUsedNodeAsksFirst()
{
    TWorkbench w;
    const QString file = w.Documents.FilePath(QStringLiteral("used/used.qrj"));
    QDir().mkpath(QFileInfo(file).absolutePath());
    {
        auto project = MakeCanopenProject(file, QStringLiteral("K7S"));
        TController &c = *project->Controllers()[0];
        project->AddNetRemote(&c, CanPort(c), FixtureEds());
        TRung *rung = LadderPou(*project, QStringLiteral("Program0"))->Rungs.Add();
        LinkSeries(AddContact(rung->LadderBlocks, CanPort(c).GetRemote(0)->Variables->Item(0)->IECName()),
                   AddCoil(rung->LadderBlocks, QStringLiteral("%MX80")));
        TProjectFile(*project).SaveProject(true);
    }
    w.Form->OpenArgument(file);
    QVERIFY(w.Project());
    TController *c = w.Project()->Controllers()[0];
    TNetLocalCan &port = CanPort(*c);
    QCOMPARE(port.Count(), 2);
    const QString used = port.GetRemote(0)->Variables->Item(0)->IECName();
    const int rungs = LadderPou(*w.Project(), QStringLiteral("Program0"))->Rungs.Count();
    const QString place = QStringLiteral("\r\n    %1: Program0, rung %2\r\n").arg(used).arg(rungs);
    TDevice *master = TTradedModules::Modules(*c, CanopenMasterModule).value(0);
    QVERIFY(master);

    w.Select(w.Form->TreeModel().FindNode(master));
    w.Popup("PmDevice", "Delete");
    QCOMPARE(w.Dialogs.Texts().size(), 1);
    QVERIFY(TTradedModules::Modules(*c, CanopenMasterModule).contains(master));
    w.Select(NodeOf(PortNode(w, c), port.GetRemote(0)));
    w.Popup("PmNetRemote", "Delete");
    QCOMPARE(port.Count(), 2);
    const QStringList asked = w.Dialogs.Texts();
    QCOMPARE(asked.size(), 2);
    for (const QString &question : asked)
        QVERIFY2(question.contains(place) && question.endsWith(QStringLiteral("Confirm to delete?")),
                 qPrintable(question));
    QCOMPARE(port.GetRemote(0)->Variables->Item(0)->IECName(), used);

    w.Dialogs.Answer(TModalResult::mrYes);
    w.Select(NodeOf(PortNode(w, c), port.GetRemote(0)));
    w.Popup("PmNetRemote", "Delete");
    QCOMPARE(w.Dialogs.Texts().size(), 3);
    QCOMPARE(port.Count(), 1);
}

QTEST_MAIN(TestCanopenDevices)
#include "tst_canopendevices.moc"
