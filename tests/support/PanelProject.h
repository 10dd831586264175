#pragma once

#include <QString>
#include <memory>

class TController;
class TDeviceProfile;
class THMIScreen;
class TProject;

// The good project of BuildFixtures.h with an operator panel of 4 x 20
// cells, for the panel binary's tests; written through the model's save.
namespace K7Test {

// Globals: SPEED (INT), DAY (DATE), MODE (UINT), LAMP (BOOL), LEVEL (INT),
// RUN (BOOL), ALARMS (WORD), TEMPS (ARRAY[1..10] OF REAL), LABEL
// (STRING(10)).
// Screens, in order:
//   Main   (Init): "TEMP  OK" over "Speed"; a text field on SPEED of Size
//          4, Max 999 at row 2, column 3; a DATE field on DAY with the mask
//          dd/MM/yy at row 3, column 1;
//   Select (Intermediate, security 2): a selector of 4 positions on LAMP
//          at cell 0, a strings field on MODE with one string ("Stop"), a
//          two-state field on LAMP at row 4;
//   Graph  (Intermediate, S1 -> Main): "Navegação ^~" over "Level"; a bar
//          graph on LEVEL with Max 100 and an empty Min at row 3; an
//          animation at row 4 enabled by RUN, without status, left to
//          right at speed 2, text ABC;
//   Alarm  (End): "ALARM".
// Panel: passwords 0 "1234" and 3 "ABCD", K1 -> Select, K10 -> Main, F1 ->
// Graph, F2 -> "Navegação", ESC -> Main, first alarm ALARMS on Alarm for one
// screen, English, recipes enabled (one frame %MW10..%MW20, 3 recipes).
// OPC to the device: Line1 (500 ms) with SPEED, TEMPS and LABEL; a group
// named `Tank "A" <1> & 2` with LAMP. The project is kept in the device.
std::unique_ptr<TProject> MakePanelProject(const QString &fileName);
void WritePanelProject(const QString &fileName);
// The catalog's panel of that code placed into the controller.
void PlacePanel(TController &controller, int profileCode);
TDeviceProfile *CatalogProfile(int code);

} // namespace K7Test
