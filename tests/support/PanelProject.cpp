/*
 * Builds a project with an operator panel, recipes and OPC groups on top of the good sample
 * project, and can save it to a file. MakePanelProject places the panel, declares the global
 * variables, and then fills screens, keys, alarms and groups. Screens, variables and key targets
 * refer to each other by name as plain text, so a name changed in one function must be changed in
 * the others too.
 */
#include "support/PanelProject.h"

#include "hardware/catalog/DeviceProfile.h"
#include "hardware/catalog/GlobalHardware.h"
#include "hardware/devices/Devices.h"
#include "hardware/panel/HMI.h"
#include "hardware/panel/HMIScreen.h"
#include "hardware/panel/HMIWidgetAnimation.h"
#include "hardware/panel/HMIWidgetBargraph.h"
#include "hardware/panel/HMIWidgetOnOff.h"
#include "hardware/panel/HMIWidgetSelector.h"
#include "hardware/panel/HMIWidgetStrings.h"
#include "hardware/panel/HMIWidgetText.h"
#include "model/opc/OPC.h"
#include "model/recipes/Recipes.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "support/BuildFixtures.h"
#include "support/SampleProject.h"

namespace K7Test {

namespace {

// Field selects both the class name given to AddWidget and the type of the cast, so the two cannot
// drift apart. The screen keeps the widget; the pointer is for further settings.
template <class Field> Field *Add(THMIScreen &screen, const char *variable, int row, int column)
{
    auto *field = static_cast<Field *>(screen.AddWidget(QLatin1String(Field::ClassName)));
    field->SetVariable(QLatin1String(variable));
    field->SetRow(row);
    field->SetColumn(column);
    return field;
}

// The style marks the screen's place in the navigation: SetUpPanel adds one nsInit screen, two
// nsIntermediate and one nsEnd.
THMIScreen *AddScreen(THMI &panel, const char *name, TNavigationStyle style, const QStringList &texts)
{
    THMIScreen *screen = panel.HMIScreens().Add();
    screen->SetName(QLatin1String(name));
    screen->SetNavigationStyle(style);
    screen->SetTexts(texts);
    return screen;
}

void AddMainScreen(THMI &panel)
{
    THMIScreen *main = AddScreen(panel, "Main", nsInit, {QStringLiteral("TEMP  OK"), QStringLiteral("Speed")});
    auto *speed = Add<THMIWidgetText>(*main, "SPEED", 2, 3);
    speed->SetSize(4);
    speed->SetMax(QStringLiteral("999"));
    // The date mask goes with DAY, which MakePanelProject declares as a DATE.
    Add<THMIWidgetText>(*main, "DAY", 3, 1)->SetDisplayMask(QStringLiteral("dd/MM/yy"));
}

void AddSelectScreen(THMI &panel)
{
    THMIScreen *select = AddScreen(panel, "Select", nsIntermediate, {QStringLiteral("Mode")});
    select->SetSecurityAccess(2);
    // LAMP appears twice on this screen, as a selector in row 1 and as an on/off text in row 4, so
    // two widgets share one variable.
    Add<THMIWidgetSelector>(*select, "LAMP", 1, 1)->SetPositions(4);
    auto *mode = Add<THMIWidgetStrings>(*select, "MODE", 2, 1);
    mode->SetSize(4);
    mode->SetStringList({QStringLiteral("Stop")});
    auto *lamp = Add<THMIWidgetOnOff>(*select, "LAMP", 4, 1);
    lamp->SetTextOn(QStringLiteral("On"));
    lamp->SetTextOff(QStringLiteral("Off"));
}

void AddGraphScreen(THMI &panel)
{
    // The first text holds letters outside ASCII, written as escapes so that the source file's
    // encoding does not matter.
    THMIScreen *graph =
        AddScreen(panel, "Graph", nsIntermediate, {QStringLiteral("Navega\u00e7\u00e3o ^~"), QStringLiteral("Level")});
    graph->SetDestinationScreenS1(QStringLiteral("Main"));
    auto *level = Add<THMIWidgetBargraph>(*graph, "LEVEL", 3, 1);
    level->SetMax(QStringLiteral("100"));
    level->SetMin(QString());
    auto *scroll = Add<THMIWidgetAnimation>(*graph, "", 4, 1);
    // The animation is tied to RUN through its enable variable, whereas the other widgets name
    // their variable when they are added.
    scroll->SetEnableVariable(QStringLiteral("RUN"));
    scroll->SetDirectionValue(advLeftToRight);
    scroll->SetSpeedValue(2);
    scroll->SetTextValue(QStringLiteral("ABC"));
}

void SetUpPanel(THMI &panel)
{
    // The screens are added in this order before the keys and the alarm name them as targets.
    // Anything that reads screens by index sees Main, Select, Graph and Alarm as 0 to 3.
    AddMainScreen(panel);
    AddSelectScreen(panel);
    AddGraphScreen(panel);
    AddScreen(panel, "Alarm", nsEnd, {QStringLiteral("ALARM")});
    panel.SetPassword(0, QStringLiteral("1234"));
    panel.SetPassword(3, QStringLiteral("ABCD"));
    // The K and F keys have separate target lists, so number 1 can lead to Select on one and to
    // Graph on the other.
    panel.SetKeyKTarget(1, QStringLiteral("Select"));
    panel.SetKeyKTarget(10, QStringLiteral("Main"));
    panel.SetKeyFTarget(1, QStringLiteral("Graph"));
    panel.SetKeyFTarget(2, QStringLiteral("Navega\u00e7\u00e3o"));
    panel.SetKeyEscTarget(QStringLiteral("Main"));
    // The alarm needs its variable, its screen and the quantity together: ALARMS is declared as a
    // WORD, and Alarm is the last screen added above.
    panel.SetFirstAlarmVariable(QStringLiteral("ALARMS"));
    panel.SetFirstAlarmScreen(QStringLiteral("Alarm"));
    panel.SetAlarmQty(1);
    panel.SetLanguage(hmilEnglish);
    panel.SetEnableRecipes(true);
}

void SetUpOPC(TOPC &opc)
{
    opc.SetExportToDevice(true);
    TOPCGroup *line = opc.AddGroup();
    line->SetName(QStringLiteral("Line1"));
    line->SetRefreshRate(500);
    // These three names are globals that MakePanelProject declares before it calls this function.
    for (const char *name : {"SPEED", "TEMPS", "LABEL"})
        line->Add(QLatin1String(name));
    TOPCGroup *tank = opc.AddGroup();
    // The quotes, angle brackets and ampersand are characters with a special meaning in XML, so
    // this name survives saving only if it is escaped.
    tank->SetName(QStringLiteral("Tank \"A\" <1> & 2"));
    tank->Add(QStringLiteral("LAMP"));
}

} // namespace

// An unknown code ends the run here, so PlacePanel can pass the result straight on.
TDeviceProfile *CatalogProfile(int code)
{
    TDeviceProfile *profile = ShippedCatalog().DevicesProfiles.FindProfile(code);
    if (!profile)
        qFatal("catalog has no profile %d", code);
    return profile;
}

void PlacePanel(TController &controller, int profileCode)
{
    // The panel is added without a parent, at position 0, as a device of its own and not in a
    // chassis slot.
    controller.Devices()->Add(nullptr, nullptr, CatalogProfile(profileCode), 0);
}

std::unique_ptr<TProject> MakePanelProject(const QString &fileName)
{
    std::unique_ptr<TProject> project = MakeGoodProject(fileName);
    TController &c = *project->Controllers()[0];
    PlacePanel(c, 801);
    // Each of these variables is used by a widget, an enable condition or the alarm, so removing
    // one leaves a name on the panel without a declaration.
    for (const auto &[name, type] :
         {std::pair{"SPEED", "INT"}, std::pair{"DAY", "DATE"}, std::pair{"MODE", "UINT"}, std::pair{"LAMP", "BOOL"},
          std::pair{"LEVEL", "INT"}, std::pair{"RUN", "BOOL"}, std::pair{"ALARMS", "WORD"}})
        AddGlobal(c, name, type, 0, 0);
    // TEMPS and LABEL are used by the OPC group Line1 and by no widget.
    AddGlobal(c, "TEMPS", "REAL", 10, 0, 1);
    AddGlobal(c, "LABEL", "STRING", 0, 10);
    SetUpPanel(*c.HMI());
    // The recipes go with SetEnableRecipes in SetUpPanel, which turns them on at the panel.
    c.Recipes()->Add(QStringLiteral("%MW10"), QStringLiteral("%MW20"));
    c.Recipes()->MaxUserDefinedRecipes = 3;
    SetUpOPC(*c.OPC());
    c.SetKeepPrjInDevice(true);
    return project;
}

void WritePanelProject(const QString &fileName)
{
    // The local pointer owns the project and keeps it alive until the save has finished.
    std::unique_ptr<TProject> project = MakePanelProject(fileName);
    TProjectFile(*project).SaveProject(true);
}

} // namespace K7Test
