/*
 * Hosts one controller's panel display in a window. The constructor builds the menus, tool bar,
 * scroll bar and status line; the display comes later, from ShowDisplay, which needs the device
 * that SetDevice stores. AttachScreen then hands the screen on to the display. Tool clicks and
 * menu entries end in calls on the display, while requests made through the host interface leave
 * by the FLinks callbacks, each of which may be empty. Detach takes back the registrations with
 * the controller and deletes the display, both on closing and on destruction.
 */
#include "inspector/ui/FrmHMIEditor.h"

#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/panel/HMI.h"
#include "hardware/panel/HMIScreen.h"
#include "hardware/panel/HMIScreens.h"
#include "hardware/panel/HMIWidgetAnimation.h"
#include "hardware/panel/HMIWidgetBargraph.h"
#include "hardware/panel/HMIWidgetOnOff.h"
#include "hardware/panel/HMIWidgetSelector.h"
#include "hardware/panel/HMIWidgetStrings.h"
#include "hardware/panel/HMIWidgetText.h"
#include "hardware/panel/PanelHelp.h"
#include "hardware/ui/Display.h"
#include "hardware/ui/DspWidgetCommon.h"
#include "model/services/CurrentController.h"
#include "model/services/ProjectTree.h"
#include "platform/Paths.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The insert tools, Tag 1 .. 6, left to right after "Unselect".
struct TInsertTool {
    // Shown translated on the button; the untranslated text also serves as the action's object
    // name.
    const char *Caption;
    // Handed to the display as the kind to insert, compared with the display's kind in ChooseTool
    // and used to find the help address.
    const char *ClassName;
    const char *Picture;
};

// A row's place fixes its tag: tag 4 is InsertTools[3], "Selector". FInsertTools is filled in the
// same order, so both are indexed by tag - 1 and must stay in step.
const TInsertTool InsertTools[] = {
    {"Edit/View", THMIWidgetText::ClassName, "123"},    {"Bargraph", THMIWidgetBargraph::ClassName, "|||"},
    {"True/False", THMIWidgetOnOff::ClassName, "1/0"},  {"Selector", THMIWidgetSelector::ClassName, "<>"},
    {"StringList", THMIWidgetStrings::ClassName, "ab"}, {"Animation", THMIWidgetAnimation::ClassName, ">>"},
};

// The display is placed by hand below the tool bar; both are children of FPanel4, which has no
// layout.
const int DisplayTop = 80;

// A small LCD-coloured label standing for a field kind.
QIcon ToolPicture(const char *picture)
{
    QPixmap pixmap(24, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(QRect(0, 1, 24, 14), QColor(0xCA, 0xDE, 0x60));
    painter.setPen(Qt::black);
    // The pen draws one pixel beyond the rectangle's width and height, so 23 by 13 puts the frame
    // exactly on the edge of the 24 by 14 fill.
    painter.drawRect(QRect(0, 1, 23, 13));
    QFont font = painter.font();
    // A size in pixels keeps the text within the fixed 14-pixel label whatever the screen's
    // resolution.
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 1, 24, 14), Qt::AlignCenter, QLatin1String(picture));
    return QIcon(pixmap);
}

} // namespace

TFrmHMIEditor::TFrmHMIEditor(THMIEditorLinks links, QWidget *parent) : QWidget(parent), FLinks(std::move(links))
{
    setObjectName(QStringLiteral("FrmHMIEditor"));
    setWindowTitle(_("HMI Editor"));
    auto *top = new QWidget(this);
    top->setFixedHeight(41);
    FLabel1 = new QLabel(_("No Screen Selected"), top);
    FLabel1->setObjectName(QStringLiteral("Label1"));
    QFont bold = FLabel1->font();
    bold.setBold(true);
    FLabel1->setFont(bold);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->addWidget(FLabel1);

    FPanel4 = new QWidget(this);
    FPanel4->setObjectName(QStringLiteral("Panel4"));
    // Resizes of the panel reach eventFilter this way. Those arriving before ShowDisplay do
    // nothing, because RefreshScrollBar returns when there is no display.
    FPanel4->installEventFilter(this);
    auto *margin = new QWidget(this);
    margin->setFixedWidth(33);
    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addWidget(margin);
    middle->addWidget(FPanel4, 1);

    FScrollBar = new QScrollBar(Qt::Horizontal, FPanel4);
    FScrollBar->setObjectName(QStringLiteral("ScrollBar1"));
    FScrollBar->setSingleStep(4);
    FScrollBar->hide();
    // Only movements of the bar itself come through here; RefreshScrollBar blocks the signal while
    // it sets the bar from FScrollState.
    connect(FScrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        FScrollState.Position = value;
        PositionDisplay();
    });

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    FStatusPosition = new QLabel(status);
    FStatusPosition->setObjectName(QStringLiteral("StatusPosition"));
    FStatusMode = new QLabel(status);
    FStatusMode->setObjectName(QStringLiteral("StatusMode"));
    auto *spare = new QLabel(status);
    FStatusPosition->setFixedWidth(100);
    FStatusMode->setFixedWidth(100);
    spare->setFixedWidth(50);
    status->addWidget(FStatusPosition);
    status->addWidget(FStatusMode);
    status->addWidget(spare);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addLayout(middle, 1);
    layout->addWidget(status);
    CreateMenus();
    CreateToolBar();
}

TFrmHMIEditor::~TFrmHMIEditor()
{
    // Harmless after closeEvent has already detached, since Detach leaves all its pointers null.
    Detach();
}

void TFrmHMIEditor::CreateToolBar()
{
    FToolBar1 = new QToolBar(FPanel4);
    FToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    FToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    FToolBar1->setIconSize(QSize(24, 16));
    // Captions in a small face, so that they fit the 58-pixel buttons.
    QFont small = FToolBar1->font();
    small.setPixelSize(10);
    FToolBar1->setFont(small);
    QAction *unselect = FToolBar1->addAction(_("Unselect"), this, [this] { UnSelectAll(); });
    unselect->setObjectName(QStringLiteral("Unselect"));
    FToolBar1->addSeparator();
    for (int tag = 1; tag <= int(std::size(InsertTools)); ++tag) {
        const TInsertTool &tool = InsertTools[tag - 1];
        QAction *action = FToolBar1->addAction(ToolPicture(tool.Picture), _(tool.Caption));
        action->setObjectName(QLatin1String(tool.Caption));
        // The actions are in no exclusive group; ChooseTool and UnSelectAll keep at most one of
        // them checked.
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, tag] { ChooseTool(tag); });
        FInsertTools.push_back(action);
        auto *button = qobject_cast<QToolButton *>(FToolBar1->widgetForAction(action));
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        // The six buttons share one menu, and popup returns before an entry is picked. The tag is
        // therefore stored first, for ToolHelp to read later.
        connect(button, &QWidget::customContextMenuRequested, this, [this, tag, button](const QPoint &at) {
            FHelpTool = tag;
            FPmButtons->popup(button->mapToGlobal(at));
        });
    }
    // Separators have a widget too and must keep their own narrow size.
    for (QAction *action : FToolBar1->actions())
        if (QWidget *button = FToolBar1->widgetForAction(action); button && !action->isSeparator())
            button->setFixedSize(58, 36);
    // No layout manages the bar, so it has to take its size from its buttons here.
    FToolBar1->adjustSize();
}

// Each function is copied into its connection, so the entry list may be a temporary. The
// untranslated caption becomes the action's object name, and the enabled state is worked out anew
// each time the menu opens.
QMenu *TFrmHMIEditor::Menu(const char *name, const std::vector<std::pair<const char *, std::function<void()>>> &entries)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QLatin1String(name));
    for (const auto &[caption, run] : entries) {
        QAction *action = menu->addAction(_(caption));
        action->setObjectName(QLatin1String(caption));
        connect(action, &QAction::triggered, this, run);
    }
    // Every entry works only while the controller is not programmed online.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        for (QAction *action : menu->actions())
            action->setEnabled(!ControllerOnline());
    });
    return menu;
}

void TFrmHMIEditor::CreateMenus()
{
    // An entry of the field menu acts on the display's selected field.
    const auto onSelected = [this](void (TDisplay::*action)(THMIWidget *)) {
        // Display and selection are looked up when the entry is triggered, not when the menu is
        // built: the menus are made in the constructor, before a display exists. Without a
        // display, screen or selected field the entry does nothing.
        return [this, action] {
            if (FDisplay && FDisplay->Screen() && FDisplay->Selected())
                (FDisplay->*action)(FDisplay->Selected()->HMIWidget());
        };
    };
    FPmWidget = Menu("PmWidget", {{"Delete", onSelected(&TDisplay::DeleteWidget)},
                                  {"Copy", onSelected(&TDisplay::CopyWidget)},
                                  {"Cut", onSelected(&TDisplay::CutWidget)}});
    FPmDisplay = Menu("PmDisplay", {{"Clear Text", [this] { DisplayCommand(DisplayClearText); }},
                                    {"Paste", [this] { DisplayCommand(DisplayPaste); }},
                                    {"Centralize Line Text", [this] { DisplayCommand(DisplayCentralize); }}});
    FPmButtons = Menu("PmButtons", {{"Help", [this] { ToolHelp(); }}});
}

void TFrmHMIEditor::DisplayCommand(TDisplayCommand command)
{
    if (!FDisplay)
        return;
    switch (command) {
    case DisplayClearText:
        FDisplay->ClearText();
        break;
    case DisplayPaste:
        FDisplay->ClipboardPaste();
        break;
    case DisplayCentralize:
        // Acts on the row the text cursor stands in, so the cursor picks the line.
        FDisplay->CentralizeLineText(FDisplay->PanelText().CursorRow());
        break;
    }
}

void TFrmHMIEditor::ToolHelp()
{
    // FHelpTool is 0 until a tool button's menu has been asked for, and the range check then skips
    // the lookup. Tag 2 reads row 1, the bargraph, and its class name gives the address.
    if (FHelpTool >= 1 && FHelpTool <= int(std::size(InsertTools)))
        ShowHelp(PanelHelp::KindAddress(ProgramFolder(), QLatin1String(InsertTools[FHelpTool - 1].ClassName)));
}

// Asks this window's own controller, and without one answers false. IsProgrammingOnline asks the
// current controller instead; FormActivate makes the two the same when the window has a
// controller.
bool TFrmHMIEditor::ControllerOnline() const
{
    return FController && FController->IsProgrammingOnline();
}

void TFrmHMIEditor::SetDevice(TDevice *device, TController *controller)
{
    // The former controller is released only if it still names this window, so that another editor
    // registered there meanwhile is not thrown out.
    if (FController && FController != controller && HMIEditorOf(*FController) == this)
        SetHMIEditorOf(*FController, nullptr);
    FDevice = device;
    FController = controller;
    if (FController)
        SetHMIEditorOf(*FController, this);
}

void TFrmHMIEditor::ShowDisplay()
{
    // A display that already exists is kept, so repeated calls are harmless; without a device
    // there is nothing to size it by.
    if (!FDevice || FDisplay)
        return;
    const TDeviceProfile *profile = FDevice->Profile;
    // A device without a profile gets a display of 4 rows by 20 columns.
    const int rows = profile ? profile->GetPropertyInteger(QStringLiteral("rows"), 4) : 4;
    const int columns = profile ? profile->GetPropertyInteger(QStringLiteral("columns"), 20) : 20;
    FDisplay = new TDisplay(*this, FPanel4);
    FDisplay->SetWidgetMenu(FPmWidget);
    FDisplay->SetDisplayMenu(FPmDisplay);
    // The dimensions have to be set before RefreshScrollBar below, which compares the display's
    // width with the panel's.
    FDisplay->SetDimensions(rows, columns);
    FDisplay->move(0, DisplayTop);
    FDisplay->show();
    // The controller's screens now hold a bare pointer to the display; Detach clears it before
    // deleting the display.
    if (FController)
        FController->HMI()->HMIScreens().SetDisplay(FDisplay);
    RefreshScrollBar();
}

// The screen is remembered even without a display. A null screen gives an empty caption, which
// SetCaption turns into the default texts.
void TFrmHMIEditor::AttachScreen(THMIScreen *screen)
{
    FScreen = screen;
    if (FDisplay)
        FDisplay->AttachScreen(screen);
    SetCaption(screen ? screen->ToString() : QString());
}

void TFrmHMIEditor::SetCaption(const QString &caption)
{
    FLabel1->setText(caption.isEmpty() ? _("No Screen Selected") : caption);
    setWindowTitle(caption.isEmpty() ? _("HMI Editor") : caption);
}

// A click has already toggled the clicked button, so every button's mark is set anew. Offline, tag
// 3 leaves "True/False" alone checked and passes its class name to the display.
void TFrmHMIEditor::ChooseTool(int tag)
{
    // Online a click changes nothing: the buttons show the kind still chosen.
    const QString chosen = FDisplay ? FDisplay->ToInsertClass() : QString();
    const bool online = ControllerOnline();
    for (int t = 1; t <= int(FInsertTools.size()); ++t)
        FInsertTools[size_t(t - 1)]->setChecked(online ? chosen == QLatin1String(InsertTools[t - 1].ClassName)
                                                       : t == tag);
    if (!online && FDisplay && tag >= 1 && tag <= int(FInsertTools.size()))
        FDisplay->SetToInsertClass(QLatin1String(InsertTools[tag - 1].ClassName));
}

void TFrmHMIEditor::UnSelectAll()
{
    if (FDisplay)
        FDisplay->SetToInsertClass(QString());
    // setChecked does not emit triggered, so clearing the marks does not lead back into
    // ChooseTool.
    for (QAction *tool : FInsertTools)
        tool->setChecked(false);
}

void TFrmHMIEditor::FormActivate()
{
    // The comparison spares setting a controller that is already current.
    if (FController && CurrentController() != FController)
        SetCurrentController(FController);
    if (FDisplay && FScreen)
        FScreen->Refresh();
    RefreshScrollBar();
}

void TFrmHMIEditor::RefreshScrollBar()
{
    if (!FDisplay)
        return;
    // The bar follows the panel's lower edge on every call, even when the scroll state then
    // reports nothing to update.
    const int height = FScrollBar->sizeHint().height();
    FScrollBar->setGeometry(0, FPanel4->height() - height, FPanel4->width(), height);
    if (!FScrollState.Refresh(FDisplay->width(), FPanel4->width()))
        return;
    // Changing the range or value could emit valueChanged, whose handler would write a
    // half-updated value back into FScrollState. The display is therefore moved explicitly at the
    // end.
    const QSignalBlocker block(FScrollBar);
    FScrollBar->setVisible(FScrollState.Visible);
    // The bar's range ends a page before its maximum, as the position can go.
    FScrollBar->setRange(0, std::max(0, FScrollState.Maximum - FScrollState.PageSize));
    FScrollBar->setPageStep(std::max(1, FScrollState.PageSize));
    FScrollBar->setValue(FScrollState.Position);
    PositionDisplay();
}

void TFrmHMIEditor::PositionDisplay()
{
    // Only the left edge follows the scroll position; the top stays fixed.
    if (FDisplay)
        FDisplay->move(FScrollState.DisplayLeft(), DisplayTop);
}

bool TFrmHMIEditor::eventFilter(QObject *watched, QEvent *event)
{
    // The filter just looks on: the event goes to the base class, so the panel still gets its
    // resize.
    if (watched == FPanel4 && event->type() == QEvent::Resize)
        RefreshScrollBar();
    return QWidget::eventFilter(watched, event);
}

void TFrmHMIEditor::Close()
{
    // With a link the owner closes the page, and Detach runs at the latest in the destructor.
    // Without one the window stays and only detaches.
    if (FLinks.Close)
        FLinks.Close(*this);
    else
        Detach();
}

void TFrmHMIEditor::closeEvent(QCloseEvent *event)
{
    Detach();
    QWidget::closeEvent(event);
}

// The order matters: the fields let go of their controls while the display still exists, and the
// screens forget the display before it is deleted. Both registrations are cleared only if they
// still point here. The controller and screen must still be alive at this point; afterwards all
// pointers are null, so a second call changes nothing.
void TFrmHMIEditor::Detach()
{
    if (FScreen && FDisplay)
        FScreen->HideWidgets();
    if (FController) {
        if (HMIEditorOf(*FController) == this)
            SetHMIEditorOf(*FController, nullptr);
        if (FController->HMI()->HMIScreens().Display() == FDisplay)
            FController->HMI()->HMIScreens().SetDisplay(nullptr);
    }
    delete FDisplay;
    FDisplay = nullptr;
    FScreen = nullptr;
    FController = nullptr;
    FDevice = nullptr;
}

bool TFrmHMIEditor::IsProgrammingOnline() const
{
    const TController *current = CurrentController();
    return current && current->IsProgrammingOnline();
}

void TFrmHMIEditor::ShowScreenProperties(THMIScreen *screen)
{
    // A null screen is passed on as an empty object, whereas ShowWidgetProperties ignores a null
    // field.
    if (FLinks.Inspect)
        FLinks.Inspect(screen ? TInspected{TInspectedKind::Screen, screen} : TInspected());
}

void TFrmHMIEditor::ShowWidgetProperties(THMIWidget *widget)
{
    if (FLinks.Inspect && widget)
        FLinks.Inspect(TInspected{TInspectedKind::ScreenWidget, widget});
}

void TFrmHMIEditor::AddWidgetNode(THMIScreen *screen, THMIWidget *widget)
{
    // Adds nothing when the link is not set, the screen has no node or there is no project tree.
    TTreeNode *node = FLinks.FindNode ? FLinks.FindNode(screen) : nullptr;
    if (node && ProjectTree())
        ProjectTree()->AddItem(node, pntScreenWidget, widget, FController);
}

void TFrmHMIEditor::ShowStatus(const QString &position, const QString &mode)
{
    FStatusPosition->setText(position);
    FStatusMode->setText(mode);
}

void TFrmHMIEditor::ShowHelp(const QString &address)
{
    if (FLinks.ShowHelp)
        FLinks.ShowHelp(address);
}
