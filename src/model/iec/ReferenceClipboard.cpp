#include "model/iec/ReferenceClipboard.h"

#include "model/clipboard/GenericClipboard.h"
#include "model/iec/IECReference.h"

void CopyVariables(TGenericClipboard &clipboard, const std::vector<const TIECReference *> &references)
{
    clipboard.Copy(QString::fromLatin1(ClipboardKey::References), [&references](QDomElement &data) {
        for (const TIECReference *reference : references)
            reference->GetAsXmlStream(data);
    });
}

std::vector<QDomElement> ClipboardVariables(TGenericClipboard &clipboard)
{
    QDomElement data;
    QString key;
    std::vector<QDomElement> items;
    if (!clipboard.FromClipboard(data, key) || key != QLatin1String(ClipboardKey::References) || data.isNull())
        return items;
    for (QDomElement item = data.firstChildElement(); !item.isNull(); item = item.nextSiblingElement())
        items.push_back(item);
    return items;
}
