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

bool PastedScreenWidget(TGenericClipboard &clipboard, TXmlRecord &field)
{
    const auto read = [&field](TXmlStreamParser &parser) {
        parser.SetBlanksKept(true);
        field.Read(parser, THMIWidget::FieldNames());
        parser.SetBlanksKept(false);
    };
    QString key;
    return clipboard.Paste(key, read) && key == QLatin1String(ClipboardKey::ScreenWidget);
}

void CopyScreenWidget(TGenericClipboard &clipboard, const THMIWidget &widget)
{
    clipboard.Copy(QString::fromLatin1(ClipboardKey::ScreenWidget),
                   [&widget](TXmlWriter &writer) { widget.GetAsXmlStream(writer); });
}
