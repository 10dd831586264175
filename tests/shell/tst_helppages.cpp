// Every help address the workbench can open leads to a page of the
// installed program folder, at an anchor that page has: the help actions,
// the contact logic, the page of every system block of every family and
// the panel editor's pages.
#include "hardware/catalog/ControllerFamily.h"
#include "hardware/catalog/GlobalHardware.h"
#include "hardware/panel/HMIWidgetAnimation.h"
#include "hardware/panel/HMIWidgetBargraph.h"
#include "hardware/panel/HMIWidgetOnOff.h"
#include "hardware/panel/HMIWidgetSelector.h"
#include "hardware/panel/HMIWidgetStrings.h"
#include "hardware/panel/HMIWidgetText.h"
#include "hardware/panel/PanelHelp.h"
#include "model/library/AvailableBlock.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/SystemLibraries.h"
#include "shell/desktop/HelpPages.h"
#include "support/SampleProject.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

using namespace K7Test;

namespace {

const QString Program = QStringLiteral(K7_PROGRAM_DIR_BUILD);

// Why the address does not lead to an installed page: empty when it does.
// A folder counts (the panel's address for a field of no known kind).
QString Unreachable(const QUrl &url)
{
    const QString path = url.toLocalFile();
    if (!url.isLocalFile() || !path.startsWith(Program + QLatin1Char('/')))
        return QStringLiteral("not in the program folder");
    const QFileInfo info(path);
    if (info.isDir())
        return url.hasFragment() ? QStringLiteral("an anchor in a folder") : QString();
    if (!info.isFile())
        return QStringLiteral("no such page");
    if (!url.hasFragment())
        return QString();
    const QByteArray page = ReadFile(path);
    const QByteArray anchor = url.fragment().toUtf8();
    if (!page.contains("name=\"" + anchor + '"') && !page.contains("id=\"" + anchor + '"'))
        return QStringLiteral("no anchor ") + url.fragment();
    return QString();
}

} // namespace

class TestHelpPages : public QObject {
    Q_OBJECT

private slots:
    void everyAddressLeadsToAnInstalledPage_data();
    void everyAddressLeadsToAnInstalledPage();
};

void TestHelpPages::everyAddressLeadsToAnInstalledPage_data()
{
    QTest::addColumn<QUrl>("address");
    QTest::newRow("K7 Soft Help") << HelpPages::K7Help(Program);
    QTest::newRow("Instructions Help") << HelpPages::InstructionsHelp(Program);
    QTest::newRow("Hardware Catalog") << HelpPages::HardwareCatalog(Program);
    QTest::newRow("contact logic") << HelpPages::ContactLogic(Program);
    QTest::newRow("panel") << QUrl(PanelHelp::Address(Program, nullptr));
    for (const char *kind :
         {THMIWidgetText::ClassName, THMIWidgetBargraph::ClassName, THMIWidgetSelector::ClassName,
          THMIWidgetStrings::ClassName, THMIWidgetOnOff::ClassName, THMIWidgetAnimation::ClassName, "TNoSuchField"})
        QTest::newRow(kind) << QUrl(PanelHelp::KindAddress(Program, QLatin1String(kind)));
    const TControllerFamilies &families = ShippedCatalog().Families;
    for (int i = 0; i < families.Count(); ++i) {
        const QString family = families[i]->Name;
        LoadSystemLibraries(family, Program + QStringLiteral("/lib/system"));
        const TAvailableBlocks &blocks = *AvailableBlocks();
        for (int b = 0; b < blocks.Count(); ++b)
            QTest::newRow(qPrintable(family + QLatin1Char(' ') + blocks.Items(b)->Name))
                << HelpPages::Block(Program, HelpPages::BlockPage(*blocks.Items(b)));
    }
    FreeSystemLibraries();
}

void TestHelpPages::everyAddressLeadsToAnInstalledPage()
{
    QFETCH(QUrl, address);
    const QString why = Unreachable(address);
    QVERIFY2(why.isEmpty(), qPrintable(address.toString() + QStringLiteral(": ") + why));
}

QTEST_GUILESS_MAIN(TestHelpPages)
#include "tst_helppages.moc"
