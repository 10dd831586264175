// The ladder editor as a page of the main window: a double click on a
// program in the project tree opens its editor in the page area; closing
// the page, reopening it and closing the project leave nothing dangling.

#include "ladder/pou/POULadder.h"
#include "ladder/ui/FrmLadder.h"
#include "model/services/ProjectTree.h"
#include "model/startup/Globals.h"
#include "platform/Dialogs.h"
#include "project/project/Project.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ManagerForm.h"
#include "shell/ui/PageArea.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QIdentityProxyModel>
#include <QTreeView>
#include <QtTest>

using namespace K7Test;

namespace {

const TTreeNode *FindProgram(const TTreeNode &node)
{
    if (node.Kind == pntProgram)
        return &node;
    for (const auto &child : node.Children)
        if (const TTreeNode *found = FindProgram(*child))
            return found;
    return nullptr;
}

} // namespace

class TstLadderPage : public QObject {
    Q_OBJECT

private slots:
    void doubleClickOpensTheEditorAsAPage()
    {
        TDocumentsFolder documents;
        TScriptedDialogs dialogs;
        TDialogsScope scope(dialogs);
        auto form = std::make_unique<TMainForm>();
        form->resize(1200, 800);
        form->show();
        const QString file = documents.FilePath(QStringLiteral("sample.qrj"));
        QVERIFY(QFile::copy(QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj"), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        form->OpenArgument(file);
        QVERIFY(form->Session().Project());

        const TTreeNode *node = FindProgram(*form->TreeModel().Root());
        QVERIFY(node);
        auto *pou = static_cast<TPOULadder *>(const_cast<void *>(node->Data));
        QTreeView *tree = form->Manager()->Tree();
        const auto *proxy = static_cast<const QIdentityProxyModel *>(tree->model());
        const QModelIndex index = proxy->mapFromSource(form->TreeModel().IndexOf(node));
        tree->scrollTo(index);
        tree->setCurrentIndex(index);
        emit tree->doubleClicked(index);

        TPageArea &pages = form->Pages();
        auto *page = qobject_cast<TFrmLadder *>(pages.ActiveForm());
        QVERIFY(page);
        QCOMPARE(pages.tabText(pages.currentIndex()), pou->Name());
        QCOMPARE(static_cast<ILadderEditorView *>(page), pou->Editor());
        QVERIFY(!page->Editor().View().Rungs.empty());

        // A second double click shows the same page.
        const int count = pages.count();
        emit tree->doubleClicked(index);
        QCOMPARE(pages.count(), count);

        // The page's close button frees the window; the POU forgets it and
        // opens a new one next time.
        emit pages.tabCloseRequested(pages.indexOf(page));
        QVERIFY(!pou->Editor());
        QCOMPARE(pages.count(), count - 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        form->Manager()->OpenSelectedNode();
        QVERIFY(pou->Editor());
        QVERIFY(pages.FormExists(qobject_cast<TFrmLadder *>(pages.ActiveForm())));

        // Closing the project with the page open.
        QVERIFY(form->Session().CloseProject(true));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!pages.ActiveForm() || !qobject_cast<TFrmLadder *>(pages.ActiveForm()));
        form.reset();
        FinalizeGlobals();
    }
};

QTEST_MAIN(TstLadderPage)
#include "tst_ladderpage.moc"
