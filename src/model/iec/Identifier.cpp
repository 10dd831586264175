#include "model/iec/Identifier.h"

namespace {

TBlockNameLookup &BlockLookup()
{
    static TBlockNameLookup lookup;
    return lookup;
}

} // namespace

// Characters the controller's names never hold. Besides the punctuation of
// the language, the characters that mean something in a file name or an
// archive entry pattern are refused: names become entry names and folders,
// and "A*" would otherwise match other controllers' entries.
bool IsRefusedIdentifierChar(QChar c)
{
    static const QString refused =
        QStringLiteral(" !\"#'()+,-.=?@^*/\\:[]%<>|;\t\r\n") + QStringLiteral("ÀÁÃÄÇÈÉÌÍÒÓÕÙÚàáãäçéìíòóõùú");
    return refused.contains(c) || c.unicode() < 0x20;
}

void SetBlockNameLookup(TBlockNameLookup lookup)
{
    BlockLookup() = std::move(lookup);
}

bool IsValidIdentifier(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name)
        if (IsRefusedIdentifierChar(c))
            return false;
    if (name == QLatin1String("scan") || name == QLatin1String("GLOBAL") || name == QLatin1String("null"))
        return false;
    if (name.at(0).isDigit())
        return false;
    const TBlockNameLookup &lookup = BlockLookup();
    return !(lookup && lookup(name));
}
