#include "hardware/panel/PanelClipboard.h"

#include "hardware/panel/HMIScreen.h"
#include "model/clipboard/GenericClipboard.h"

void CopyScreens(TGenericClipboard &clipboard, const std::vector<const THMIScreen *> &screens)
{
    clipboard.Copy(QString::fromLatin1(ClipboardKey::Screen), [&screens](QDomElement &data) {
        for (const THMIScreen *screen : screens)
            screen->GetAsXmlStream(data);
    });
}

void CopyScreenWidget(TGenericClipboard &clipboard, const THMIWidget &widget)
{
    clipboard.Copy(QString::fromLatin1(ClipboardKey::ScreenWidget),
                   [&widget](QDomElement &data) { widget.GetAsXmlStream(data); });
}
