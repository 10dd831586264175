// Runs under Xvfb (label xvfb): the global-variables window on a data block
// of the sample project and the memory configuration dialog, saved as
// pictures for people into the build folder.
#include "inspector/ui/FrmMemConfig.h"
#include "ladder/pou/POULadder.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECDataTypes.h"
#include "model/startup/Globals.h"
#include "platform/Dialogs.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/globals/GlobalGridModel.h"
#include "shell/ui/FrmGlobalDB.h"
#include "shell/ui/MainForm.h"
#include "support/IECTypes.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QStyleFactory>
#include <QTreeView>
#include <QtTest>

using namespace K7Test;

namespace {

// Adds one variable, built from its declaration text, to the block and gives it a description made
// from its name. It assigns no addresses, so the caller has to run SetVariablesAddresses after the
// last call.
void Declare(TIECGlobalVariables &block, const QString &name, const QString &declaration, bool motorola)
{
    TGlobalVariableProperties p = GlobalDeclaration(block, name, declaration);
    p.Description = name + QStringLiteral(" of the plant");
    // The flag is set on the variable that Add returns, not on the properties p.
    block.Add(p, nullptr)->SetIsMotorola(motorola);
}

} // namespace

class TestGlobalsScreenshot : public QObject {
    Q_OBJECT

private slots:
    void globalVariablesAndMemoryConfig();
};

void TestGlobalsScreenshot::globalVariablesAndMemoryConfig()
{
    // A fixed style keeps the pictures from changing with the desktop's own style.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    TDocumentsFolder documents;
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    InstallLadderPOUFactory();
    {
        // The form lives in an inner block, so it is destroyed before FinalizeGlobals runs and
        // before the dialogs and the documents folder go.
        TMainForm form;
        form.setGeometry(0, 0, 1280, 800);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QString file = documents.FilePath(QStringLiteral("sample.qrj"));
        QVERIFY(QFile::copy(QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj"), file));
        // QFile::copy takes over the permissions of its source, so the copy of a read-only example
        // would be read-only too.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        form.OpenArgument(file);
        TController *controller = form.Session().Project()->Controllers()[0];
        TIECGlobalVariables &block = *controller->GlobalDB()->UserArea.FindGlobalVariables(QStringLiteral("%MA"));
        Declare(block, QStringLiteral("Flow"), QStringLiteral("INT"), true);
        Declare(block, QStringLiteral("Levels"), QStringLiteral("ARRAY[1..3] OF INT"), false);
        Declare(block, QStringLiteral("Status"), QStringLiteral("BYTE"), true);
        Declare(block, QStringLiteral("Label"), QStringLiteral("STRING[12]"), false);
        block.SetVariablesAddresses(block.InitialAddress);

        // The page takes the whole width, so that every column shows.
        for (const TMainForm::TDockInfo &panel : TMainForm::DockPanels())
            form.Dock(QLatin1String(panel.Key))->hide();
        TFrmGlobalDB &window = form.GlobalVariables();
        window.ShowController(controller);
        window.SelectArea(mgUser);
        // The index is looked up from the block itself, so the order of the groups in the combo
        // box does not matter.
        window.SelectGroup(window.GetGroupComboIndex(&block));
        window.Grid()->expandAll();
        window.Grid()->setCurrentIndex(window.Model().index(0, gcName));
        // Array elements are not counted: the three of Levels and the four variables declared
        // above would already make seven.
        QCOMPARE(window.Model().TopCount(), 5);
        // qWait runs the event loop, which lets pending layout and painting finish before the
        // picture is taken.
        QTest::qWait(200);
        QVERIFY(!SaveScreenshot(window.grab().toImage(), QStringLiteral("global-variables.png")).isEmpty());

        TFrmMemConfig dialog(*controller, &form);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::qWait(200);
        QCOMPARE(dialog.Tree()->model()->rowCount(), 3);
        QVERIFY(!SaveScreenshot(dialog.grab().toImage(), QStringLiteral("memory-config.png")).isEmpty());
        dialog.close();
        // The project is closed while its form still exists; controller and block point into it
        // and are not used afterwards.
        form.Session().CloseProject(true);
    }
    FinalizeGlobals();
}

QTEST_MAIN(TestGlobalsScreenshot)
#include "tst_globals_screenshot.moc"
