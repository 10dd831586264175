/*
 * Reads declarations such as ARRAY[0..9] OF INT with a small state machine over upper-case tokens.
 * TToken cuts the text, and Parse fills the info and tells whether the declaration was complete.
 * GetInfo and Validate add the size limits, the first with a message to the user, the second
 * silently. Parse resets only the kind of variable, so both start it with a fresh info.
 */
#include "model/iec/DeclarationParser.h"

#include "model/iec/IECDataTypes.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"

namespace {

const int MaxArrayElements = 2000;
const int MaxStringLength = 256;

// A non-negative decimal integer, digits only.
bool ReadIndex(const QString &text, int &value)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    // Digits alone can still be too large for an int, which only the conversion notices.
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

bool ReadBounds(const QString &token, TDataTypeText &info)
{
    // A dot is no delimiter, so bounds such as 0..9 arrive as one token.
    const int dots = token.indexOf(QLatin1String(".."));
    if (dots < 0)
        return false;
    return ReadIndex(token.left(dots), info.firstIndex) && ReadIndex(token.mid(dots + 2), info.lastIndex);
}

} // namespace

// The blank added at the end closes the last word, because a word is stored only when a delimiter
// follows it.
TToken::TToken(const QString &line) : FLine(line + QLatin1Char(' '))
{
    QString word;
    for (QChar c : FLine) {
        if (!delimiters.contains(c)) {
            word += c;
            continue;
        }
        if (!word.isEmpty())
            FTokens.append(word.toUpper());
        if (c != QLatin1Char(' '))
            FTokens.append(QString(c));
        word.clear();
    }
}

// State 0 expects a type name or ARRAY, 1 the opening bracket, 2 the bounds or length, 4 the
// closing bracket and 6 the word OF; 100 is complete. ARRAY[0..9] OF STRING[20] runs through 0, 1,
// 2, 4, 6, 0, 1, 2, 4 and 100. A bare STRING stops in state 1 and so is not complete.
bool TIECDataTypes::Parse(const QString &text, TDataTypeText &info) const
{
    int state = 0;
    bool afterOf = false;
    info.varType = ivtSingle;
    bool failed = false;
    const TToken tokenizer(text);
    for (const QString &token : tokenizer.Tokens()) {
        // Brackets hold bounds until OF has been read, and a string length after it.
        const bool arrayBound = info.varType == ivtArray && !afterOf;
        switch (state) {
        case 0:
            if (token == QLatin1String("STRING")) {
                info.dataTypeName = token;
                state = 1;
            } else if (token == QLatin1String("ARRAY")) {
                // An ARRAY after OF fails here, so arrays cannot nest.
                failed = afterOf;
                info.varType = ivtArray;
                state = 1;
            } else {
                info.dataTypeName = token;
                state = 100;
            }
            break;
        case 1:
            failed = token != QLatin1String("[");
            state = 2;
            break;
        case 2:
            failed = arrayBound ? !ReadBounds(token, info) : !ReadIndex(token, info.Length);
            state = 4;
            break;
        case 4:
            failed = token != QLatin1String("]");
            state = arrayBound ? 6 : 100;
            break;
        case 6:
            failed = token != QLatin1String("OF");
            afterOf = true;
            state = 0;
            break;
        // Reached when a token follows a complete declaration.
        default:
            failed = true;
            break;
        }
        if (failed)
            return false;
    }
    // The result does not depend on this lookup: a well-formed text with an unknown type name
    // still parses, and Validate checks the type itself.
    info.dataType = Find(info.dataTypeName);
    return state == 100;
}

namespace {

// The limits hold whether or not the text parsed to the end, so an
// unfinished text cannot carry a huge bound or length along.
bool TooManyElements(const TDataTypeText &info)
{
    // Both bounds count: 0..1999 is 2000 elements and passes, 0..2000 is one too many. The 64-bit
    // difference keeps extreme bounds from wrapping.
    return info.varType == ivtArray && qint64(info.lastIndex) - info.firstIndex + 1 > MaxArrayElements;
}

bool StringTooLong(const TDataTypeText &info)
{
    return info.dataTypeName.compare(QLatin1String("STRING"), Qt::CaseInsensitive) == 0 &&
           info.Length > MaxStringLength;
}

} // namespace

bool TIECDataTypes::GetInfo(const QString &text, TDataTypeText &info) const
{
    info = TDataTypeText();
    const bool parsed = Parse(text, info);
    if (TooManyElements(info)) {
        Dialogs().ShowMessage(_("Can't declare a array with more than 2000 elements"));
        info.firstIndex = 0;
        info.lastIndex = 0;
        return false;
    }
    if (StringTooLong(info)) {
        Dialogs().ShowMessage(_("Can't declare a string bigger than 256 characters"));
        return false;
    }
    // False is kept for a broken limit, after its message. A text that merely did not parse
    // returns true, with whatever was read so far in info.
    if (!parsed)
        return true;
    for (const auto &type : FItems)
        if (type->Name.compare(info.dataTypeName, Qt::CaseInsensitive) == 0) {
            info.dataType = type.get();
            break;
        }
    return true;
}

bool TIECDataTypes::Validate(const QString &text) const
{
    TDataTypeText info;
    // Parse has to come first, as the checks after it read the info it fills.
    return Parse(text, info) && Find(info.dataTypeName) != nullptr && !TooManyElements(info) && !StringTooLong(info);
}
