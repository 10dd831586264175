/*
 * Encodes one operator panel field at a time as a binary record appended to the caller's writer.
 * BuildWidget remembers the screen and field for error messages, then picks an encoder by the
 * field's class. The encoders look up global variables, pack kind, type, flags and start cell into
 * the leading words, and add addresses, limits or texts. Problems are passed to the log callback
 * through Fail instead of stopping the build, and a field whose start cell does not fit writes no
 * record. Since the writer holds the whole file, its size serves as the current file offset.
 */
#include "build/panel/HMIFieldRecords.h"

#include "build/driver/BinWriter.h"
#include "hardware/panel/HMIWidgetAnimation.h"
#include "hardware/panel/HMIWidgetBargraph.h"
#include "hardware/panel/HMIWidgetOnOff.h"
#include "hardware/panel/HMIWidgetSelector.h"
#include "hardware/panel/HMIWidgetStrings.h"
#include "hardware/panel/HMIWidgetText.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReference.h"
#include "model/iec/ValueEncoding.h"
#include "model/services/RemoveAccents.h"
#include "platform/Cp1252.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// These values are the low four bits of a record's first word, so their order is part of the file
// format. Text fields are 0, which is why their encoder never mentions its kind.
enum TFieldKind : uint32_t { fkText, fkBargraph, fkStrings, fkSelector, fkOnOff, fkAnimation };

constexpr uint32_t NoFieldAddress = 0xFFFF;
// The start cell takes the high byte of a word, hence 255 at most.
constexpr int MaxCell = 0xFF;
// A text field's width has four bits; one more would spill into the precision.
constexpr int MaxWidth = 0xF;
constexpr int MaxRealDigits = 14;

// Text-field flags of the first word.
constexpr uint32_t HasMax = 0x100;
// The two limit flags tell the reader which values follow the fixed words: the maximum first, then
// the minimum.
constexpr uint32_t HasMin = 0x200;
constexpr uint32_t IsEditable = 0x400;
constexpr uint32_t IsPassword = 0x800;
constexpr uint32_t HasNotation = 0x1000;

// Animation parameters that come from variables.
constexpr uint32_t DirectionFromVariable = 0x100;
// These flags share a word with the field size, which keeps to the low byte. Each one says whether
// the matching later entry is a variable's address or a constant.
constexpr uint32_t SpeedFromVariable = 0x200;
constexpr uint32_t TextFromVariable = 0x400;
// The two constant directions, written where a variable's address would otherwise stand.
constexpr uint32_t RightToLeft = 0xFFFE;
constexpr uint32_t LeftToRight = 0xFFFF;

// Type codes as stored in bits 4-7 of text and bargraph records. BOOL has no entry, so
// GetVariableType reports it as an invalid type.
constexpr std::array<std::pair<TElementaryDataType, int>, 13> TypeCodes{{
    {edtInt, 0},
    {edtUint, 1},
    {edtDInt, 2},
    {edtUDInt, 3},
    {edtReal, 4},
    {edtWord, 5},
    {edtDWord, 6},
    {edtString, 7},
    {edtDate, 8},
    {edtTimeOfDay, 9},
    {edtTime, 10},
    {edtDateAndTime, 11},
    {edtByte, 12},
}};

using TMaskTable = std::initializer_list<std::pair<const char *, const char *>>;

// Replaces the patterns one after the other in table order and case-sensitively. A longer pattern
// must come before a shorter one it contains: with "yy" ahead of "yyyy", a four-digit year would
// turn into two short ones.
QString ConvertMask(QString mask, TMaskTable table)
{
    // Every replacement holds fewer of its pattern's characters than the
    // pattern, so the search from the start always ends.
    for (const auto &[pattern, replacement] : table) {
        const QString from = QLatin1String(pattern);
        for (qsizetype at = mask.indexOf(from); at >= 0; at = mask.indexOf(from))
            mask.replace(at, from.size(), QLatin1String(replacement));
    }
    return mask;
}

uint32_t Address(const TIECReference &variable)
{
    // Records hold 16-bit addresses, so only the low half is kept.
    return variable.IOAddress() & 0xFFFF;
}

bool IsOneOf(TElementaryDataType type, std::initializer_list<TElementaryDataType> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

bool IsTimeType(TElementaryDataType type)
{
    return IsOneOf(type, {edtDateAndTime, edtDate, edtTimeOfDay, edtTime});
}

// The panel's characters of a text: system code page, no accents.
QByteArray PanelCharacters(const QString &text)
{
    return ToCp1252(RemoveAccents(text));
}

} // namespace

THMIFieldRecords::THMIFieldRecords(TGlobalDataBlock &globals, int columns, TLogError logError)
    : FGlobals(globals), FColumns(columns), FLogError(std::move(logError))
{
}

void THMIFieldRecords::Fail(const char *message, const QVariant &extra)
{
    // Messages name the screen and the field first; the extra value fills a third placeholder
    // where the message has one.
    FLogError(Format(_(message), {FScreenName, FFieldText, extra}));
}

void THMIFieldRecords::BuildWidget(THMIWidget &field, const QString &screenName, TBinWriter &out)
{
    // Must be set before any encoder runs, because Fail reads both. A field of a class not listed
    // below writes nothing and logs nothing.
    FScreenName = screenName;
    FFieldText = field.ToString();
    if (auto *text = dynamic_cast<THMIWidgetText *>(&field))
        BuildWidgetText(*text, out);
    else if (auto *bargraph = dynamic_cast<THMIWidgetBargraph *>(&field))
        BuildWidgetBargraph(*bargraph, out);
    else if (auto *strings = dynamic_cast<THMIWidgetStrings *>(&field))
        BuildWidgetStrings(*strings, out);
    else if (auto *selector = dynamic_cast<THMIWidgetSelector *>(&field))
        BuildWidgetSelector(*selector, out);
    else if (auto *animation = dynamic_cast<THMIWidgetAnimation *>(&field))
        BuildWidgetAnimation(*animation, out);
    else if (auto *onOff = dynamic_cast<THMIWidgetOnOff *>(&field))
        BuildWidgetOnOff(*onOff, out);
}

int THMIFieldRecords::GetVariableType(const TIECReference *variable)
{
    // Arrays and variables of non-elementary type are refused before the table is searched. Both
    // failures are logged here, so callers need not report them again.
    if (!variable || !variable->DataType() || variable->VarType() == ivtArray ||
        variable->DataType()->Kind != dtkElementary) {
        Fail("Screen %s.%s has an invalid variable");
        return InvalidType;
    }
    const TElementaryDataType type = variable->ElementaryDataType();
    for (const auto &[elementary, code] : TypeCodes)
        if (elementary == type)
            return code;
    Fail("Screen %s.%s has an invalid data type variable");
    return InvalidType;
}

int THMIFieldRecords::GetWidgetPosition(const THMIWidget &field) const
{
    // Rows and columns count from 1, cells from 0: row 2, column 3 on a 20-column panel is 20 + 2
    // = 22. Row 0 gives a negative cell, which Cell rejects.
    return (field.Row() - 1) * FColumns + (field.Column() - 1);
}

bool THMIFieldRecords::IsSignaled(const TIECReference &variable)
{
    return IsOneOf(variable.ElementaryDataType(), {edtInt, edtDInt, edtReal});
}

QString THMIFieldRecords::GetDateFormatString(const QString &mask)
{
    // Upper and lower case differ: "MM" is the month and "mm" the minutes, so "dd/MM/yyyy HH:mm"
    // becomes "%d/%m/%Y %H:%M".
    return ConvertMask(mask, {{"dd", "%d"},
                              {"hh", "%I"},
                              {"HH", "%H"},
                              {"MM", "%m"},
                              {"mm", "%M"},
                              {"ss", "%S"},
                              {"yyyy", "%Y"},
                              {"yy", "%y"}});
}

QString THMIFieldRecords::GetTimeFormatString(const QString &mask)
{
    // Milliseconds go before minutes and "dd" before "d", so the short patterns only see what is
    // left: "hh:mm:ss.mmm" becomes "%f:%g:%l.%n". No replacement contains a letter that a later
    // pattern looks for.
    return ConvertMask(
        mask, {{"mmm", "%n"}, {"cc", "%o"}, {"dd", "%e"}, {"hh", "%f"}, {"mm", "%g"}, {"ss", "%l"}, {"d", "%q"}});
}

void THMIFieldRecords::WritePanelString(TBinWriter &out, const QByteArray &characters, bool pad)
{
    // The length is written twice, and neither copy counts the filler. Five characters with
    // padding give 5, 5, the five bytes and one 0xFF, ten bytes in all.
    out.W16(uint32_t(characters.size()));
    out.W16(uint32_t(characters.size()));
    out.Bytes(characters);
    if (pad && characters.size() % 2 != 0)
        out.W8(0xFF);
}

TIECReference *THMIFieldRecords::FieldVariable(const THMIWidget &field)
{
    TIECReference *variable = FGlobals.FindVariable(field.Variable());
    // The missing name is logged here; callers only have to stop on null.
    if (!variable)
        Fail("Screen %s.%s: Variable %s not found", field.Variable());
    return variable;
}

std::optional<uint32_t> THMIFieldRecords::Cell(const THMIWidget &field)
{
    const int cell = GetWidgetPosition(field);
    if (cell < 0 || cell > MaxCell) {
        Fail("Screen %s.%s lies on cell %d; a field must start on one of the first 256 cells.", cell);
        return std::nullopt;
    }
    // Returned already shifted into the high byte, ready to be combined with the low bits: cell 22
    // becomes 0x1600.
    return uint32_t(cell) << 8;
}

std::optional<uint32_t> THMIFieldRecords::Width(int width)
{
    if (width < 0 || width > MaxWidth) {
        Fail("Screen %s.%s is %d characters wide; a field shows 15 at most.", width);
        return std::nullopt;
    }
    return uint32_t(width);
}

std::optional<uint32_t> THMIFieldRecords::PlacedVariable(const THMIWidget &field,
                                                         std::initializer_list<TElementaryDataType> accepted,
                                                         const char *message, const TIECReference *&variable)
{
    variable = FieldVariable(field);
    if (!variable)
        return std::nullopt;
    // A wrong type is logged but does not stop the field, so its position is checked in the same
    // pass. Only a missing variable or a bad cell returns nothing; whenever there is a result, the
    // variable is not null.
    if (!variable->DataType() || !IsOneOf(variable->ElementaryDataType(), accepted))
        Fail(message);
    return Cell(field);
}

QByteArray THMIFieldRecords::Limit(const std::function<QByteArray()> &encode)
{
    // A limit that cannot be encoded becomes a log entry and adds no bytes, so the rest of the
    // field and the panel are still processed. Exceptions of other types pass through.
    try {
        return encode();
    } catch (const K7Exception &e) {
        Fail("Screen %s.%s: %s", e.Message());
    }
    return QByteArray();
}

void THMIFieldRecords::BuildWidgetText(THMIWidgetText &field, TBinWriter &out)
{
    // Everything that can reject the field is checked before the first word goes out, so a refused
    // text field leaves no partial record.
    const TIECReference *variable = FieldVariable(field);
    if (!variable)
        return;
    if (!variable->DataType()) {
        Fail("Screen %s.%s variable has no data type");
        return;
    }
    const TElementaryDataType type = variable->ElementaryDataType();
    if (!IsOneOf(type, {edtByte, edtInt, edtUint, edtDInt, edtUDInt, edtReal, edtWord, edtDWord, edtString, edtDate,
                        edtDateAndTime, edtTime, edtTimeOfDay})) {
        Fail("Screen %s.%s Edit/View supports "
             "BYTE/INT/UINT/DINT/UDINT/REAL/WORD/DWORD/STRING/TIME/DATE/TIME_OF_DAY/DATE_AND_TIME data types");
        return;
    }
    if (type == edtReal && field.Size() > MaxRealDigits) {
        Fail("Screen %s.%s Edit/View with Real variable can be a maximum of 14 digits wide.");
        return;
    }
    const bool numeric = type != edtString && !IsTimeType(type);
    // Width in cells depends on the type. Time types take the length of the mask as the user wrote
    // it, not of the converted one. INT and DINT take one cell beyond their size, so size 5 needs
    // 6 and size 15 is refused. REAL takes its format's length less one.
    int width = field.Size();
    if (IsTimeType(type))
        width = int(field.DisplayMask().size());
    else if (type == edtInt || type == edtDInt)
        width = field.Size() + 1;
    else if (type == edtReal)
        width = int(field.GetFormat().size()) - 1;
    // Both checks run before either result is tested, so a field that is misplaced and too wide
    // gets both messages.
    const std::optional<uint32_t> cell = Cell(field);
    const std::optional<uint32_t> cells = Width(width);
    if (!cell || !cells)
        return;

    // The first word holds the type code and the flags, the second the width, precision and cell.
    // An editable INT of size 5 and precision 2 at cell 22 with a maximum gives 0x500 and 0x1626.
    uint32_t a = uint32_t(GetVariableType(variable)) << 4;
    uint32_t b = *cells | *cell;
    if (field.Editable())
        a |= IsEditable;
    // Limits, password, notation and precision apply to numbers only; on strings and time types
    // these settings are ignored without a message.
    if (numeric) {
        a |= (field.Max().isEmpty() ? 0 : HasMax) | (field.Min().isEmpty() ? 0 : HasMin);
        a |= field.Password() || field.StyleView() == tsvPassword ? IsPassword : 0;
        a |= field.Notation() ? HasNotation : 0;
        b |= (uint32_t(field.Precision()) & 0xF) << 4;
    }
    out.W16(a);
    out.W16(b);
    out.W16(Address(*variable));
    out.W16(NoFieldAddress);
    if (numeric) {
        // The order must match the flags, maximum before minimum; an empty limit adds no bytes and
        // leaves its flag clear.
        if (!field.Max().isEmpty())
            out.Bytes(
                Limit([&] { return EncodeWidgetMaxValue(field.Size(), field.Precision(), *variable, field.Max()); }));
        if (!field.Min().isEmpty())
            out.Bytes(
                Limit([&] { return EncodeWidgetMinValue(field.Size(), field.Precision(), *variable, field.Min()); }));
    } else if (IsTimeType(type)) {
        // Durations have their own conversion letters; dates, times of day and combined values
        // share the date table. Strings reach neither branch and end after the four words.
        const QString mask =
            type == edtTime ? GetTimeFormatString(field.DisplayMask()) : GetDateFormatString(field.DisplayMask());
        WritePanelString(out, ToCp1252(mask), true);
    }
}

void THMIFieldRecords::BuildWidgetBargraph(THMIWidgetBargraph &field, TBinWriter &out)
{
    const TIECReference *variable = nullptr;
    const std::optional<uint32_t> cell =
        PlacedVariable(field, {edtInt, edtDInt, edtUint, edtUDInt, edtReal},
                       "Screen %s.%s bargraph supports INT/DINT/UINT/UDINT/REAL data types", variable);
    if (!cell)
        return;
    // A UINT bargraph at cell 22 gives 1 + 0x10 + 0x1600 = 0x1611.
    out.W16(fkBargraph | uint32_t(GetVariableType(variable)) << 4 | *cell);
    out.W16(Address(*variable));
    out.W16((uint32_t(field.Size()) & 0xFF) | uint32_t(field.Style()) << 8);
    // The maximum is required and has no default, while an empty minimum is accepted.
    if (field.Max().isEmpty())
        Fail("Screen %s.%s bargraph needs a Max value");
    else
        out.Bytes(Limit([&] { return EncodeVariableValue(field.Max(), *variable, false); }));
    // An empty minimum reads as 0; the user's field keeps its empty text.
    const QString min = field.Min().isEmpty() ? QStringLiteral("0") : field.Min();
    out.Bytes(Limit([&] { return EncodeVariableValue(min, *variable, false); }));
    out.W16(NoFieldAddress);
}

void THMIFieldRecords::BuildWidgetStrings(THMIWidgetStrings &field, TBinWriter &out)
{
    const TIECReference *variable = FieldVariable(field);
    if (!variable)
        return;
    const bool boolean = variable->DataType() && variable->ElementaryDataType() == edtBool;
    // Type errors are logged without leaving, so the position is still checked and the record
    // written.
    if (!variable->DataType()) {
        Fail("Screen %s.%s has an invalid data type variable");
    } else if (!boolean && variable->ElementaryDataType() != edtUint) {
        Fail("Screen %s.%s Strings supports UINT/BOOLEAN data types");
        Fail("Screen %s.%s has an invalid data type variable");
    }
    const std::optional<uint32_t> cell = Cell(field);
    if (!cell)
        return;
    const int start = out.Size();
    const int size = std::max(0, field.Size());
    const QStringList &strings = field.StringList();
    // At least two strings are written, with blanks standing in for missing ones, so both values
    // of a boolean have a text.
    const int count = std::max(int(strings.size()), 2);
    out.W16(fkStrings | (field.Style() == strsBlink ? 0x10 : 0) | (boolean ? 0x20 : 0) | *cell);
    out.W16(Address(*variable));
    // Size and count are enough to find a text: each takes exactly the same number of cells, so
    // text i begins i times the size after the first.
    out.W16(uint32_t(size) | uint32_t(count) << 8);
    // The file offset of the first text, which begins right after this word: for a record starting
    // at 300 the word stands at 306 and holds 308.
    out.W16(uint32_t(out.Size() + 2));
    for (int i = 0; i < count; ++i) {
        const QString text = i < strings.size() ? strings[i] : QString();
        out.Bytes(PanelCharacters(text.leftJustified(size, QLatin1Char(' '), true)));
    }
    // Only the texts can make the length odd: three of size 3 after four words give 8 + 9 = 17
    // bytes, so one filler follows.
    if ((out.Size() - start) % 2 != 0)
        out.W8(0xFF);
}

void THMIFieldRecords::BuildWidgetSelector(THMIWidgetSelector &field, TBinWriter &out)
{
    const TIECReference *variable = nullptr;
    const std::optional<uint32_t> cell =
        PlacedVariable(field, {edtBool}, "Screen %s.%s Selector supports BOOLEAN data type", variable);
    if (!cell)
        return;
    // The number of positions takes the place of the type code: three positions at cell 22 give
    // 0x1633.
    out.W16(fkSelector | (uint32_t(field.Positions()) << 4) | *cell);
    out.W16(Address(*variable));
}

void THMIFieldRecords::BuildWidgetOnOff(THMIWidgetOnOff &field, TBinWriter &out)
{
    const TIECReference *variable = nullptr;
    const std::optional<uint32_t> cell = PlacedVariable(
        field, {edtBool}, "Screen %s.%s: Only boolean variable is allowed for TRUE/FALSE field", variable);
    if (!cell)
        return;
    out.W16(fkOnOff | *cell);
    out.W16(Address(*variable));
    QString text = field.Text();
    // Parentheses become blanks one for one, so the text keeps its length. It is written without
    // padding, and the next record follows directly.
    text.replace(QLatin1Char('('), QLatin1Char(' ')).replace(QLatin1Char(')'), QLatin1Char(' '));
    WritePanelString(out, ToCp1252(text), false);
}

std::optional<uint32_t> THMIFieldRecords::ParameterAddress(const QString &name, int type, const char *message)
{
    // Only a single variable of exactly the wanted type is accepted; an unknown name, an array and
    // a wrong type all give the caller's one message.
    const TIECReference *variable = FGlobals.FindVariable(name);
    if (variable && variable->DataType() && variable->VarType() == ivtSingle &&
        variable->ElementaryDataType() == TElementaryDataType(type))
        return Address(*variable);
    Fail(message);
    return std::nullopt;
}

void THMIFieldRecords::BuildWidgetAnimation(THMIWidgetAnimation &field, TBinWriter &out)
{
    const std::optional<uint32_t> cell = Cell(field);
    if (!cell)
        return;
    // A parameter that failed writes no word. Its error is already logged by then, which is enough
    // to make the build fail.
    const auto put = [&out](const std::optional<uint32_t> &word) {
        if (word)
            out.W16(*word);
    };
    const bool direction = field.DirectionStyle() == patVariable;
    const bool speed = field.SpeedStyle() == patVariable;
    const bool text = field.TextStyle() == patVariable;
    out.W16(fkAnimation | *cell);
    // Size 10 with speed and text taken from variables gives 0x0A + 0x200 + 0x400 = 0x60A.
    out.W16((uint32_t(field.Size()) & 0xFF) | (direction ? DirectionFromVariable : 0) |
            (speed ? SpeedFromVariable : 0) | (text ? TextFromVariable : 0));
    put(ParameterAddress(field.EnableVariable(), edtBool,
                         "Screen %s.%s must have a Boolean variable for Enable property"));
    // The status variable is optional and an empty name is stored as 0xFFFF; the enable variable
    // above is not, and an empty name there goes through the normal lookup.
    if (field.StatusVariable().isEmpty())
        out.W16(NoFieldAddress);
    else
        put(ParameterAddress(field.StatusVariable(), edtBool,
                             "Screen %s.%s must have a Boolean variable for Status property"));
    if (direction)
        put(ParameterAddress(field.DirectionVariable(), edtBool,
                             "Screen %s.%s must have a Boolean variable for Direction property"));
    else
        out.W16(field.DirectionValue() == advRightToLeft ? RightToLeft : LeftToRight);
    if (speed)
        put(ParameterAddress(field.SpeedVariable(), edtUint,
                             "Screen %s.%s must have a UINT variable for Speed property"));
    else
        out.W16(uint32_t(field.SpeedValue()));
    // The last entry varies in length: a single address word for a variable, otherwise the text
    // itself with its two length words and padding. Being last, it does not shift the other
    // entries.
    if (text)
        put(ParameterAddress(field.TextVariable(), edtString,
                             "Screen %s.%s must have a String variable for String property"));
    else
        WritePanelString(out, PanelCharacters(field.TextValue()), true);
}
