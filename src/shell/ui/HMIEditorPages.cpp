/*
 * Keeps one panel editor per controller and opens, reuses or closes its page. Tree nodes lead to
 * it: the node gives the screen or widget, a node above it the device, and the tree model the
 * controller. ShowHMIScreenCreator finds or makes the editor and records in its Tag whether it
 * already showed the wanted screen; ShowScreen reads that Tag to decide whether to attach the
 * screen.
 */
#include "shell/ui/HMIEditorPages.h"

#include "hardware/panel/HMIScreen.h"
#include "hardware/ui/Display.h"
#include "inspector/Inspector.h"
#include "inspector/ui/FrmHMIEditor.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/ui/PageArea.h"
#include "shell/ui/WebPages.h"

#include <QUrl>

THMIEditorPages::THMIEditorPages(TPageArea &pages, TProjectTreeModel &tree, TInspector &inspector, TWebPages &web,
                                 QObject *parent)
    : QObject(parent), FPages(pages), FTree(tree), FInspector(inspector), FWeb(web)
{
    connect(&FPages, &TPageArea::ActiveFormChanged, this, [](QWidget *form) {
        if (auto *editor = qobject_cast<TFrmHMIEditor *>(form))
            editor->FormActivate();
    });
}

TFrmHMIEditor *THMIEditorPages::CreateEditor()
{
    // The editor reaches the inspector, the tree, the help and its own page through these
    // callbacks. They capture this object, so it must exist whenever the editor calls one.
    THMIEditorLinks links;
    links.Inspect = [this](const TInspected &object) { FInspector.SetCurrentProperty(object); };
    links.FindNode = [this](const void *data) { return FTree.FindNode(data); };
    links.ShowHelp = [this](const QString &address) { FWeb.ShowHelp(QUrl(address)); };
    links.Close = [this](QWidget &window) { FPages.CloseTabForm(&window); };
    auto *editor = new TFrmHMIEditor(std::move(links));
    // The page's caption follows the window's.
    connect(editor, &QWidget::windowTitleChanged, this, [this, editor] { FPages.RefreshTabForm(editor); });
    return editor;
}

TFrmHMIEditor *THMIEditorPages::ShowHMIScreenCreator(TController &controller, TDevice &device, THMIScreen *screen)
{
    TFrmHMIEditor *editor = FEditors.value(&controller);
    // An entry can outlast its page: the QPointer turns null when the editor is deleted, and
    // FormExists tells when the page area no longer has it. Either case replaces the entry.
    if (!editor || !FPages.FormExists(editor)) {
        editor = CreateEditor();
        FEditors.insert(&controller, editor);
    } else if (editor->Device() == &device && editor->Controller() == &controller && editor->Screen() == screen) {
        // Tag 1 tells ShowScreen to leave the screen alone, so the editor's present state is kept.
        editor->SetTag(1);
        FPages.ShowTabForm(editor);
        return editor;
    }
    // Clears a 1 left by an earlier call. The screen is only compared in this method; attaching it
    // is up to ShowScreen.
    editor->SetTag(0);
    FPages.ShowTabForm(editor);
    editor->SetDevice(&device, &controller);
    editor->ShowDisplay();
    return editor;
}

TFrmHMIEditor *THMIEditorPages::ShowScreen(TController &controller, TDevice &device, THMIScreen *screen)
{
    TFrmHMIEditor *editor = ShowHMIScreenCreator(controller, device, screen);
    if (editor->Tag() != 1)
        editor->AttachScreen(screen);
    return editor;
}

// The search starts at the parent, so a device node passed in is not its own answer.
const TTreeNode *THMIEditorPages::DeviceNodeAbove(const TTreeNode *node)
{
    for (const TTreeNode *above = node ? node->Parent : nullptr; above; above = above->Parent)
        if (above->Kind == tnkDevice)
            return above;
    return nullptr;
}

void THMIEditorPages::OpenScreenNode(const TTreeNode *node)
{
    const TTreeNode *device = DeviceNodeAbove(node);
    TController *controller = FTree.GetControllerOfNode(node);
    if (!node || node->Kind != pntScreen || !device || !controller)
        return;
    // A node's Data is untyped and its Kind says what it points to, so the casts hold only after
    // the checks above.
    ShowScreen(*controller, *static_cast<TDevice *>(const_cast<void *>(device->Data)),
               static_cast<THMIScreen *>(const_cast<void *>(node->Data)));
}

void THMIEditorPages::SelectWidget(const TTreeNode *node, bool forceShow)
{
    if (!node || node->Kind != pntScreenWidget || !node->Parent)
        return;
    auto *screen = static_cast<THMIScreen *>(const_cast<void *>(node->Parent->Data));
    TFrmHMIEditor *editor = nullptr;
    if (forceShow) {
        OpenScreenNode(node->Parent);
        // Looked up again because OpenScreenNode returns nothing; the result is nullptr if no
        // editor was opened.
        editor = FEditors.value(FTree.GetControllerOfNode(node));
    } else {
        editor = qobject_cast<TFrmHMIEditor *>(FPages.ActiveForm());
    }
    // The widget is selected only in an editor that shows the widget's own screen. Without
    // forceShow the active page may be of another kind or show another screen, and then nothing
    // happens.
    if (!editor || editor->Screen() != screen || !editor->Display())
        return;
    editor->Display()->SelectWidget(static_cast<THMIWidget *>(const_cast<void *>(node->Data)));
}

// The entry stays in FEditors; the next ShowHMIScreenCreator finds that its page is gone and
// replaces it.
void THMIEditorPages::CloseHMIEditor(TController &controller)
{
    if (TFrmHMIEditor *editor = FEditors.value(&controller))
        FPages.CloseTabForm(editor);
}
