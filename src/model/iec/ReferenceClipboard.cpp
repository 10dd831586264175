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
