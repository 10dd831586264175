#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class TController;
class TDevice;
class TFrmHMIEditor;
class THMIScreen;
class TInspector;
class TPageArea;
class TProjectTreeModel;
class TTreeNode;
class TWebPages;

// Opens the operator-panel editors in the main window's page area, one per
// controller, and selects fields in them for the project tree.
class THMIEditorPages : public QObject {
    Q_OBJECT

public:
    THMIEditorPages(TPageArea &pages, TProjectTreeModel &tree, TInspector &inspector, TWebPages &web,
                    QObject *parent = nullptr);

    // The controller's editor shown on the panel device: a new one when
    // none is shown; the one shown, untouched (Tag 1), when it already edits
    // this device and screen; else the one shown, set to the device.
    TFrmHMIEditor *ShowHMIScreenCreator(TController &controller, TDevice &device, THMIScreen *screen);
    // Opens the editor and shows the screen in it.
    TFrmHMIEditor *ShowScreen(TController &controller, TDevice &device, THMIScreen *screen);
    // Selects the field of a field node in its editor: opened on the screen
    // with `forceShow`, else only when the active page edits that screen.
    void SelectWidget(const TTreeNode *node, bool forceShow);
    // Opens the screen of a screen node.
    void OpenScreenNode(const TTreeNode *node);
    // Closes the page of the controller's editor.
    void CloseHMIEditor(TController &controller);

private:
    TFrmHMIEditor *CreateEditor();
    // The device node above, or nullptr.
    static const TTreeNode *DeviceNodeAbove(const TTreeNode *node);

    TPageArea &FPages;
    TProjectTreeModel &FTree;
    TInspector &FInspector;
    TWebPages &FWeb;
    QHash<const TController *, QPointer<TFrmHMIEditor>> FEditors;
};
