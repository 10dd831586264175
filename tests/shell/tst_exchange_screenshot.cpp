// Runs under Xvfb (label xvfb): the spreadsheet import wizard and the print
// dialog opened from the main window on a copy of the example project, and
// the first page of the printed report, saved as pictures for people into
// the build folder.
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/pou/POU.h"
#include "model/startup/Globals.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/commands/ExchangeCommands.h"
#include "shell/exchange/ExportGlobal.h"
#include "shell/ui/FrmImportGlobal.h"
#include "shell/ui/FrmImportSteps.h"
#include "shell/ui/FrmPrint.h"
#include "shell/ui/MainForm.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTreeWidget>
#include <QtTest>

using namespace K7Test;

namespace {

// The controller's exported workbook with a few rows a user got wrong.
QByteArray EditedWorkbook(TController &controller)
{
    // The workbook arrives as Cp1252 bytes, so it is decoded for the text edits and encoded the
    // same way again on return.
    QString text = FromCp1252(TExportGlobal(controller).Workbook());
    // Matches a whole cell, tags included, so replacing %MW7 leaves %MW70 alone. Each cell with
    // that exact text changes, and a text that isn't found changes nothing without notice, so the
    // edits depend on the addresses and names in the example project.
    const auto replaceCell = [&text](const QString &from, const QString &to) {
        text.replace(QStringLiteral("<Data ss:Type=\"String\">") + from + QStringLiteral("</Data>"),
                     QStringLiteral("<Data ss:Type=\"String\">") + to + QStringLiteral("</Data>"));
    };
    // Only the address cells change; the other cells of these rows keep what was exported. %MW8
    // becoming %MD8 alters the size letter and keeps the number, while %MX2 becoming %MX99999
    // alters only the number.
    replaceCell(QStringLiteral("%MW7"), QStringLiteral("%MW0"));
    replaceCell(QStringLiteral("%MW8"), QStringLiteral("%MD8"));
    replaceCell(QStringLiteral("%MX2"), QStringLiteral("%MX99999"));
    // A name that starts with a digit.
    text.replace(QStringLiteral("<Data ss:Type=\"String\">Speed</Data>"),
                 QStringLiteral("<Data ss:Type=\"String\">2fast</Data>"));
    return ToCp1252(text);
}

} // namespace

class TestExchangeScreenshot : public QObject {
    Q_OBJECT

private slots:
    void wizardAndPrint();
};

// One slot holds the whole run because the print part works on the same open project that the
// import has just gone through.
void TestExchangeScreenshot::wizardAndPrint()
{
    // A fixed style keeps the pictures independent of the desktop's own.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    TDocumentsFolder documents;
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    InstallLadderPOUFactory();
    {
        // The inner block ends the form's life before FinalizeGlobals runs.
        TMainForm form;
        form.setGeometry(0, 0, 1280, 800);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QString file = documents.FilePath(QStringLiteral("sample.qrj"));
        QVERIFY(QFile::copy(QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj"), file));
        // QFile::copy carries over the permissions of the source, so a copy from a read-only
        // source tree has to be made writable.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        form.OpenArgument(file);
        TController &controller = *form.Session().Project()->Controllers()[0];
        const QString xls = documents.FilePath(QStringLiteral("vars.xls"));
        QVERIFY(WriteFile(xls, EditedWorkbook(controller)));

        // The wizard as the tree's command opens it.
        dialogs.FillModal([&](QObject &object) {
            // The cast is unchecked: this handler must be queued directly before the call that
            // opens the wizard.
            auto &wizard = static_cast<TFrmImportGlobal &>(object);
            wizard.show();
            if (!QTest::qWaitForWindowExposed(&wizard))
                return 0;
            auto *first = static_cast<TFrmImportStep1 *>(wizard.actualForm());
            first->Edit1->setText(xls);
            // Runs the event loop so that the new text is painted before the grab.
            QTest::qWait(100);
            SaveScreenshot(wizard.grab().toImage(), QStringLiteral("import-file.png"));
            wizard.NextButton()->click();
            // The current step is fetched again after Next, since each page has its own type.
            auto *sheets = static_cast<TFrmImportStep2 *>(wizard.actualForm());
            // The first groups only, so that the log shows its refusals.
            for (int i = 0; i < 2; ++i)
                sheets->ListView1->topLevelItem(i)->setCheckState(0, Qt::Checked);
            QTest::qWait(100);
            SaveScreenshot(wizard.grab().toImage(), QStringLiteral("import-sheets.png"));
            wizard.NextButton()->click();
            // Next being enabled again marks the end of this step's work; the wait keeps handling
            // events and gives up after 20 seconds.
            if (!QTest::qWaitFor([&] { return wizard.NextButton()->isEnabled(); }, 20000))
                return 0;
            QTest::qWait(100);
            SaveScreenshot(wizard.grab().toImage(), QStringLiteral("import-log.png"));
            wizard.NextButton()->click();
            QTest::qWait(100);
            SaveScreenshot(wizard.grab().toImage(), QStringLiteral("import-results.png"));
            // The cast keeps the lambda's deduced return type int, matching the early return 0.
            return int(wizard.importData().errors.size());
        });
        // The runner is a callable that may be unset, so it is checked before the call.
        QVERIFY(ImportGlobalsRunner());
        ImportGlobalsRunner()(controller);
        // No scripted answer may be left over, which shows that the wizard was really opened.
        QCOMPARE(dialogs.PendingAnswers(), 0);

        // The open editor's picture stays as it was through a print.
        TPOU *program = controller.App()->GetItem(0);
        program->Show();
        QTest::qWait(300);
        // Compared pixel by pixel after printing, so the wait before it must let the editor finish
        // painting.
        const QImage before = form.grab().toImage();
        const QString pdf = documents.FilePath(QStringLiteral("report.pdf"));
        dialogs.FillModal([&](QObject &object) {
            auto &dialog = static_cast<TFrmPrint &>(object);
            dialog.show();
            if (!QTest::qWaitForWindowExposed(&dialog))
                return 0;
            dialog.CheckBox5->setChecked(true);
            dialog.PdfChoice->setChecked(true);
            dialog.PdfFile->setText(pdf);
            QTest::qWait(100);
            SaveScreenshot(dialog.grab().toImage(), QStringLiteral("print-dialog.png"));
            dialog.Button1->click();
            return 1;
        });
        // The handler above has to be queued before this trigger, which opens the dialog.
        form.Action(QStringLiteral("ActionPrint"))->trigger();
        QTest::qWait(300);
        QCOMPARE(form.grab().toImage(), before);
        QVERIFY(QFile::exists(pdf));
        // The tool is optional: without it the page pictures are skipped and the test can still
        // pass.
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        if (!pdftoppm.isEmpty()) {
            // Giving the same number to -f and -l renders one page, and -singlefile leaves the
            // page number out of the file name, so page 4 ends up in print-ladder.png.
            for (const auto &[page, name] : {std::pair{1, "print-cover"}, std::pair{4, "print-ladder"}}) {
                QProcess render;
                const QString prefix = documents.FilePath(QLatin1String(name));
                render.start(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                        QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                        QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
                QVERIFY(render.waitForFinished(60000));
                QImage picture(prefix + QStringLiteral(".png"));
                // The exit code isn't looked at; a failed rendering shows up here as a picture
                // that can't be loaded.
                QVERIFY(!picture.isNull());
                QVERIFY(!SaveScreenshot(picture, QLatin1String(name) + QStringLiteral(".png")).isEmpty());
            }
        }
        // The controller and program used above come from this project, so closing it comes last.
        form.Session().CloseProject(true);
    }
    FinalizeGlobals();
}

QTEST_MAIN(TestExchangeScreenshot)
#include "tst_exchange_screenshot.moc"
