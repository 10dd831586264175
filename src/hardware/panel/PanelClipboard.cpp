/*
 * Moves screens and single fields through the clipboard as XML, each kind under its own key. The
 * copy functions hand the clipboard a callback that writes the elements; pasting hands it one that
 * reads them, and the key decides whether the result counts.
 */
#include "hardware/panel/PanelClipboard.h"

#include "hardware/panel/HMIScreen.h"
#include "model/clipboard/GenericClipboard.h"
#include "model/xml/XmlStreamParser.h"
#include "model/xml/XmlWriter.h"

void CopyScreens(TGenericClipboard &clipboard, const std::vector<const THMIScreen *> &screens)
{
    clipboard.Copy(QString::fromLatin1(ClipboardKey::Screen), [&screens](TXmlWriter &writer) {
        for (const THMIScreen *screen : screens)
            screen->GetAsXmlStream(writer);
    });
}

bool PastePanelPayload(TGenericClipboard &clipboard, const char *key,
                       const std::function<void(TXmlStreamParser &parser)> &read)
{
    const auto readKeepingBlanks = [&read](TXmlStreamParser &parser) {
        // Switched on just around `read`, so that the setting does not carry over to what the
        // parser reads afterwards.
        parser.SetBlanksKept(true);
        read(parser);
        parser.SetBlanksKept(false);
    };
    QString pasted;
    // Paste must run before the comparison, since it fills `pasted`; use what `read` collected
    // only when this gives true.
    return clipboard.Paste(pasted, readKeepingBlanks) && pasted == QLatin1String(key);
}

bool PastedScreenWidget(TGenericClipboard &clipboard, TXmlRecord &field)
{
    return PastePanelPayload(clipboard, ClipboardKey::ScreenWidget,
                             [&field](TXmlStreamParser &parser) { field.Read(parser, THMIWidget::FieldNames()); });
}

void CopyScreenWidget(TGenericClipboard &clipboard, const THMIWidget &widget)
{
    clipboard.Copy(QString::fromLatin1(ClipboardKey::ScreenWidget),
                   [&widget](TXmlWriter &writer) { widget.GetAsXmlStream(writer); });
}
