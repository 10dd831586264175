#include "build/compiler/TokenList.h"

QString TTokenList::GetToken()
{
    for (;;) {
        if (FOffset < 0) {
            if (FLineIndex >= FLines.size())
                return QString();
            FLine = FLines.at(FLineIndex);
            FOffset = 0;
        }
        if (FOffset >= FLine.size()) {
            FOffset = -1;
            ++FLineIndex;
            continue;
        }
        const int blank = FLine.indexOf(QLatin1Char(' '), FOffset);
        const int end = blank < 0 ? int(FLine.size()) : blank;
        QString token = FLine.mid(FOffset, end - FOffset);
        FOffset = end + 1;
        if (token.isNull())
            token = QLatin1String("");
        return token;
    }
}
