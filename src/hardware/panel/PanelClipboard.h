#pragma once

#include <functional>
#include <vector>

class TGenericClipboard;
class THMIScreen;
class THMIWidget;
class TXmlRecord;
class TXmlStreamParser;

// Puts screens on the clipboard under the key "screen", one "screen"
// element each, in the given order.
void CopyScreens(TGenericClipboard &clipboard, const std::vector<const THMIScreen *> &screens);
// Puts one field on the clipboard under the key "screen_widget", its
// elements written straight into the data element.
void CopyScreenWidget(TGenericClipboard &clipboard, const THMIWidget &widget);
// Reads the clipboard's payload of the kind `key` with `read`, its blank
// texts kept as the panel's documents keep them (a row of spaces is a
// screen's text); false when the clipboard holds no payload of that kind.
bool PastePanelPayload(TGenericClipboard &clipboard, const char *key,
                       const std::function<void(TXmlStreamParser &parser)> &read);
// The field on the clipboard, read keeping its blank texts (an empty record
// when the payload has no data); false when the clipboard holds no field.
bool PastedScreenWidget(TGenericClipboard &clipboard, TXmlRecord &field);
