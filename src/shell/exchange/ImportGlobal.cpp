/*
 * Brings global variables from an XML spreadsheet workbook into a controller. The bytes are first
 * parsed whole into worksheets, rows and cells, so a malformed file throws before any variable is
 * touched; then each chosen worksheet goes by its name to the import for device I/O, for a data
 * block or for a plain user group. Each row passes through fillData, which resets the shared
 * member cell, fills it from the row's columns and checks it; the import steps then read cell, so
 * it holds good just for the row last filled. Rows that fail are logged and passed over while the
 * rest of the sheet goes on, except that a device sheet is refused whole when one of its addresses
 * is not the device's. Outcome counts and error texts gather in FData.
 */
#include "shell/exchange/ImportGlobal.h"

#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "hardware/devices/IOVariableArea.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/DeclarationEditing.h"
#include "model/iec/IECDataTypes.h"
#include "model/iec/Identifier.h"
#include "model/iec/ValueEncoding.h"
#include "model/xml/XmlStreamParser.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <optional>

namespace {

// A longer name refuses its row, while the two limits below cut the text and let the row through.
// CheckName's message spells out this number, so the two change together.
constexpr int MaxNameLength = 64;
constexpr int MaxDescriptionLength = 128;
constexpr int MaxInitialValueLength = 255;
// Beyond what any spreadsheet program holds: counting stops there.
constexpr int MaxColumns = 16384;
// Row numbers and spans are both held to this, so their sum stays far inside an int.
constexpr int MaxRows = 1048576;

// The encoding the XML declaration names, in lower case; empty when it
// names none.
QString DeclaredEncoding(const QByteArray &bytes)
{
    // The [^>]* keeps the match inside the declaration itself, so an encoding attribute further
    // down the document is not taken for it. Either kind of quote is accepted.
    static const QRegularExpression declaration(QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([^"']+)["'])"));
    // Latin-1 gives each byte a character, so the search works before the real encoding is known.
    // A declaration stands at the very start, hence the first 200 bytes suffice.
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(bytes.left(200)));
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

// Whether the workbook's bytes are Windows-1252 text for the reader: where
// the declaration names a Latin encoding, as the export writes it, or
// names none and the bytes are no UTF-8. Without a declaration XML's own
// encoding is UTF-8, which Excel writes so, and a byte-order mark says
// the encoding by itself: those bytes go to the reader as they are.
bool ReadAsWindows1252(const QByteArray &bytes)
{
    // The byte-order marks of UTF-8, UTF-16 little-endian and UTF-16 big-endian, in that order.
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return false;
    const QString encoding = DeclaredEncoding(bytes);
    if (encoding.isEmpty()) {
        // The decoded text is thrown away; the decoding is done for its error flag. Plain ASCII
        // passes as UTF-8, while a lone byte E9 before a blank, an accented e in Windows-1252, is
        // an error and selects Windows-1252.
        QStringDecoder utf8(QStringDecoder::Utf8);
        [[maybe_unused]] const QString text = utf8.decode(bytes);
        return utf8.hasError();
    }
    // Windows-1252 differs from ISO-8859-1 just in the bytes 80 to 9F, which are control
    // characters in the latter, so one conversion serves both names. Any other named encoding is
    // left to the parser.
    return encoding == QLatin1String("iso-8859-1") || encoding == QLatin1String("windows-1252") ||
           encoding == QLatin1String("latin1") || encoding == QLatin1String("cp1252");
}

// The namespace of the workbook's elements and of their own attributes.
constexpr QLatin1StringView SpreadsheetNamespace("urn:schemas-microsoft-com:office:spreadsheet");

// The value of an attribute of the element the parser stands on, looked up in the spreadsheet
// namespace. A missing attribute gives an empty string, which the callers' toInt turns into 0.
QString SpreadsheetAttribute(const TXmlStreamParser &parser, const char *name)
{
    return parser.Attributes().value(SpreadsheetNamespace, QLatin1StringView(name)).toString();
}

// The element last entered as a message names it: its local name, and its
// namespace when it has one.
QString ElementText(const TXmlStreamParser &parser)
{
    const QString name = parser.Name().toString();
    return parser.NamespaceUri().isEmpty()
               ? name
               : Format(_("%s of the namespace %s"), {name, parser.NamespaceUri().toString()});
}

// A spreadsheet program saves a TRUE or FALSE typed into a cell as a cell
// of type Boolean holding 1 or 0; any other text stays as it is, for the
// row's checks to name.
QString BooleanKeyword(const QString &data)
{
    if (data.trimmed() == QLatin1String("1"))
        return QStringLiteral("TRUE");
    if (data.trimmed() == QLatin1String("0"))
        return QStringLiteral("FALSE");
    return data;
}

// How many variables the group has room for: a Length of 1024 with a VarLength of 2 gives 512. A
// VarLength of 0 gives 0 rather than a division by zero, and buildUserValues then refuses each
// address as out of range.
int RowsOf(const TIECGlobalVariables &group)
{
    return group.VarLength > 0 ? group.Length / group.VarLength : 0;
}

bool IsBool(const TIECDataType *type)
{
    return type && type->ElementaryDataType() == edtBool;
}

// The number that follows the first `skip` characters; 0 when none.
int NumberAfter(const QString &address, int skip)
{
    // Addresses count from 1, so 0 can stand for "no number". The whole rest must be digits:
    // "%MW12" with 3 skipped gives 12, "%MW12.3" gives 0.
    bool ok = false;
    const int number = address.mid(skip).toInt(&ok);
    return ok ? number : 0;
}

// The first group that is no data block and lists the type, letter case ignored; null when there
// is none. Where several groups share a type, the worksheet's prefix is needed to tell them apart,
// as GroupOfWorksheet does.
TIECGlobalVariables *UserGroupOfType(const TMemoryArea &area, const QString &typeName)
{
    for (int i = 0; i < area.Count(); ++i) {
        TIECGlobalVariables *group = area.GetItem(i);
        if (group->IsFree)
            continue;
        for (const TIECDataType *type : group->DataTypes)
            if (type->Name.compare(typeName, Qt::CaseInsensitive) == 0)
                return group;
    }
    return nullptr;
}

// IsFree is what marks a data block among the groups of the area. Null when the area has none.
TIECGlobalVariables *FirstDataBlock(const TMemoryArea &area)
{
    for (int i = 0; i < area.Count(); ++i)
        if (area.GetItem(i)->IsFree)
            return area.GetItem(i);
    return nullptr;
}

// One of the group's types or of the loaded ones, letter case ignored.
bool KnownType(const TIECGlobalVariables &group, const QString &name)
{
    if (group.SupportsDataType(name))
        return true;
    for (int i = 0; i < IECDataTypes().Count(); ++i)
        if (IECDataTypes().GetItem(i)->Name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The position by identity of the object, not by name; -1 when the group does not hold it.
int IndexIn(const TIECGlobalVariables &group, const TIECReference *variable)
{
    for (int i = 0; i < group.Count(); ++i)
        if (group.GetItem(i) == variable)
            return i;
    return -1;
}

// A member row's variable: a member of the variable above it ("m" or
// "m.q"), else any variable or member of the group of that name.
TIECReference *MemberOfRow(const TIECGlobalVariables &group, TIECGlobalVariable *current, const QString &name)
{
    // For "m.q" the walk goes from the current variable to its member m and from there to q. A
    // part that is not found leaves null, which the remaining parts carry along, and the name is
    // then looked up in the group as a whole.
    if (current) {
        TIECReference *found = current;
        for (const QString &part : name.split(QLatin1Char('.'))) {
            found = found ? found->FindMember(part) : nullptr;
        }
        if (found)
            return found;
    }
    return group.FindVariable(name);
}

} // namespace

TImportGlobal::TImportGlobal(TImportGlobalData &data) : FData(data)
{
}

// Reads the names of all worksheets but the rows of the wanted ones alone, so an empty list gives
// a quick listing. Throws K7Exception on malformed XML and on a root other than the spreadsheet's
// Workbook.
std::vector<TImportGlobal::TWorksheet> TImportGlobal::ReadWorkbook(const QByteArray &bytes, const QStringList &wanted)
{
    // The reader takes either converted text or raw bytes, through different constructors; the
    // optional lets the choice be made first and the object be built in place.
    std::optional<TXmlStreamParser> reader;
    if (ReadAsWindows1252(bytes))
        reader.emplace(FromCp1252(bytes), TXmlStreamParser::Namespaced);
    else
        reader.emplace(bytes, TXmlStreamParser::Namespaced);
    TXmlStreamParser &parser = *reader;
    std::vector<TWorksheet> worksheets;
    QString root;
    if (parser.ReadRoot()) {
        if (parser.IsNamed(SpreadsheetNamespace, QLatin1StringView("Workbook")))
            while (parser.NextChild(1)) {
                if (!parser.IsNamed(SpreadsheetNamespace, QLatin1StringView("Worksheet")))
                    continue;
                TWorksheet &worksheet = worksheets.emplace_back();
                worksheet.Name = SpreadsheetAttribute(parser, "Name");
                if (wanted.contains(worksheet.Name))
                    ReadRows(parser, worksheet.Rows);
            }
        else
            root = ElementText(parser);
    }
    QString message;
    int line = 0;
    int column = 0;
    // Asked before the root is judged, so that a broken file is reported with the place of its
    // error and not as the wrong kind of document. The loops above end quietly on a parse error,
    // and this is where it surfaces.
    if (!parser.Finish(&message, &line, &column))
        throw K7Exception(Format(_("%s at line %d, column %d."), {message, line, column}));
    if (!root.isEmpty())
        throw K7Exception(
            Format(_("The file is no XML spreadsheet: its root element is %s, where a workbook has Workbook of the "
                     "namespace %s."),
                   {root, QString(SpreadsheetNamespace)}));
    return worksheets;
}

// Collects the rows of the worksheet's first Table, with the numbers a user sees in the
// spreadsheet program. The parser must stand on the Worksheet element, as the depths are counted
// from there; without a Table the rows stay empty.
void TImportGlobal::ReadRows(TXmlStreamParser &parser, std::vector<TRow> &rows)
{
    const int depth = parser.Depth();
    bool table = false;
    while (!table && parser.NextChild(depth))
        table = parser.IsNamed(SpreadsheetNamespace, QLatin1StringView("Table"));
    if (!table)
        return;
    int number = 0;
    while (parser.NextChild(depth + 1)) {
        if (!parser.IsNamed(SpreadsheetNamespace, QLatin1StringView("Row")))
            continue;
        TRow &row = rows.emplace_back();
        // A row may say its number, passing over empty rows.
        bool indexed = false;
        const int index = SpreadsheetAttribute(parser, "Index").toInt(&indexed);
        // An index that does not lead forward is ignored and the count goes on by one, so numbers
        // rise until they reach MaxRows. After row 2, a row of Index 5 is number 5, while one of
        // Index 1 is number 3.
        number = std::min(indexed && index > number ? index : number + 1, MaxRows);
        row.Number = number;
        // Excel writes empty rows of one format as one row whose "Span"
        // counts the rows after it: the next row comes after those.
        const int span = SpreadsheetAttribute(parser, "Span").toInt();
        // A row numbered 5 with a Span of 2 stands for rows 5 to 7, so the count moves to 7 and
        // the next row without an index is 8. The row itself keeps number 5. A missing Span reads
        // as 0.
        number = std::min(number + std::clamp(span, 0, MaxRows), MaxRows);
        const int cells = parser.Depth();
        while (parser.NextChild(cells))
            if (parser.IsNamed(SpreadsheetNamespace, QLatin1StringView("Cell")))
                ReadCell(parser, row.Cells.emplace_back());
    }
}

void TImportGlobal::ReadCell(TXmlStreamParser &parser, TCell &cell)
{
    // HasIndex tells a cell that states its column from one that simply follows its neighbour.
    // ReadCells needs the difference to work out the column.
    cell.Index = SpreadsheetAttribute(parser, "Index").toInt(&cell.HasIndex);
    cell.MergeAcross = std::clamp(SpreadsheetAttribute(parser, "MergeAcross").toInt(), 0, MaxColumns);
    // The text of the cell's "Data", wherever it stands among the cell's
    // children: Excel writes the reading of a text typed through an input
    // method (PhoneticText) ahead of it. Every run of a rich text counts,
    // as its blanks are content.
    const int depth = parser.Depth();
    while (!cell.HasData && parser.NextChild(depth))
        cell.HasData = parser.IsNamed(SpreadsheetNamespace, QLatin1StringView("Data"));
    if (!cell.HasData)
        return;
    // Type belongs to the Data element, so it is read while the parser still stands there, before
    // its text is gathered.
    const bool boolean = SpreadsheetAttribute(parser, "Type") == QLatin1String("Boolean");
    cell.Data = parser.AllText();
    if (boolean)
        cell.Data = BooleanKeyword(cell.Data);
}

// With no worksheet wanted, ReadWorkbook gathers names and skips the rows. A workbook without
// worksheets throws, so a returned list has at least one name.
QStringList TImportGlobal::WorksheetNames(const QByteArray &bytes)
{
    QStringList names;
    for (const TWorksheet &worksheet : ReadWorkbook(bytes, QStringList()))
        names << worksheet.Name;
    if (names.isEmpty())
        throw K7Exception(_("The workbook holds no worksheet."));
    return names;
}

// Starts with fresh counts and errors, then reads the whole workbook before anything in the
// controller changes. The exceptions of ReadWorkbook pass through to the caller.
void TImportGlobal::import(const QByteArray &bytes)
{
    FData.errors.clear();
    FData.importedQty = 0;
    FData.updatedQty = 0;
    FData.deletedQty = 0;
    FLog.clear();
    const std::vector<TWorksheet> worksheets = ReadWorkbook(bytes, FData.worksheetNames);
    // NameTakenElsewhere asks the controller for the names of the network's objects, so that list
    // is brought up to date before the first row is checked.
    FData.controller->RefreshSysObjectsNames();
    for (const TWorksheet &worksheet : worksheets)
        if (FData.worksheetNames.contains(worksheet.Name))
            importWorksheet(worksheet);
}

void TImportGlobal::importWorksheet(const TWorksheet &worksheet)
{
    // The sheet's kind is told by its name alone, letter case ignored. "slot" is looked for first,
    // so a name holding both words is taken as a device sheet; whatever fits neither is tried as a
    // user group.
    const QString lower = worksheet.Name.toLower();
    if (lower.contains(QLatin1String("slot")))
        importIO(worksheet);
    else if (lower.contains(QLatin1String("data_block")) || lower.contains(QLatin1String("data block")))
        importDataBlock(worksheet);
    else
        importCommonUser(worksheet);
}

// The one way messages leave the import: each goes to the log and to the listener if one is set,
// and errors are gathered in FData besides.
void TImportGlobal::log(const QString &text, bool isError)
{
    FLog << text;
    if (isError)
        FData.errors << text;
    if (OnLog)
        OnLog(text);
}

void TImportGlobal::error(const QString &pattern, std::initializer_list<QVariant> args)
{
    log(Format(pattern, args), true);
}

// Writes the sheet's heading to the log and marks what it is about to change. Area and group are
// given together or both null; with null the caller does the marking itself, as importIO does for
// each row it updates.
void TImportGlobal::StartWorksheet(const QString &name, TMemoryArea *area, TIECGlobalVariables *group)
{
    log(QString());
    log(Format(_("Importing %s worksheet"), {name}));
    log(QString(46, QLatin1Char('-')));
    if (!area)
        return;
    group->SetModified();
    area->SetModified(true);
    // Marked before the rows are read, so a sheet whose rows are all refused leaves the project
    // unsaved too.
    if (TProject *project = FData.controller->Project())
        project->SetSaved(false);
}

// --- rows ---

bool TImportGlobal::fillData(const TRow &row, TSheetKind kind, const TIECGlobalVariables *group)
{
    const int rowNumber = row.Number;
    // Clears what the previous row left; a column missing from this row must not inherit the last
    // one's value.
    cell = TCellData();
    if (!ReadCells(row, kind, group))
        return false;
    // In a data block a row without an address describes a member, so it is let through here. A
    // device row without one is let through as well and is refused by DeviceRowsFound.
    const bool mayBeEmpty = kind != skUser;
    if (!cell.iecName.startsWith(QLatin1Char('%')) && !(cell.iecName.isEmpty() && mayBeEmpty)) {
        // Row 1 is taken for the column headings and passed over without a message.
        if (rowNumber > 1)
            error(_("Row %d doesn't have IEC address and will be not imported."), {rowNumber});
        return false;
    }
    if (!CheckName())
        return false;
    if (kind == skDataBlock)
        return buildDataBlockValues(*group);
    if (kind == skUser)
        return buildUserValues(*group);
    return true;
}

// Sorts the row's cells into cell by column: address, name, data type, attribute, initial value,
// description. Columns past the sixth are ignored, and columns without data keep their defaults
// for the checks that follow.
bool TImportGlobal::ReadCells(const TRow &row, TSheetKind kind, const TIECGlobalVariables *group)
{
    int column = 0;
    for (const TCell &item : row.Cells) {
        // Index counts columns from 1, column from 0. A cell without an index takes the column
        // after the previous cell: a first cell with MergeAcross 1 covers 0 and 1, and the next
        // one lands in 2.
        if (item.HasIndex)
            column = item.Index - 1;
        const int at = column;
        // A merged cell covers the columns it spans.
        column += 1 + item.MergeAcross;
        // Tested after the column has moved on, as an empty cell still takes up its place.
        if (!item.HasData)
            continue;
        const QString &text = item.Data;
        switch (at) {
        case 0:
            cell.iecName = text.toUpper();
            break;
        case 1:
            cell.name = text;
            break;
        case 2:
            cell.dataTypeText = text;
            // A data block's type may be a whole declaration, with bounds or a length, and must be
            // parsed against the group. The other sheets hold a plain type name, and an unknown
            // one is reported by the row's later checks.
            if (kind == skDataBlock)
                parseDataType(text, *group);
            else
                cell.dataType = IECDataTypes().Find(text);
            break;
        case 3:
            cell.attribute = KeywordToAttribute(text.toUpper());
            break;
        case 4:
            cell.initialValue = text;
            break;
        case 5:
            cell.description = text;
            break;
        default:
            break;
        }
    }
    return true;
}

bool TImportGlobal::CheckName()
{
    // A member row's name is a path to look up, such as "m.q", and not a name to be given to a
    // variable, so the rules for identifiers do not apply to it.
    if (cell.iecName.isEmpty())
        return true;
    if (cell.name.size() > MaxNameLength) {
        error(_("Variable %s at %s not imported because variable name can't be bigger than 64 characters."),
              {cell.name, cell.iecName});
        return false;
    }
    if (!cell.name.isEmpty() && !IsValidIdentifier(cell.name)) {
        error(_("Variable %s at %s not imported because it has an invalid name."), {cell.name, cell.iecName});
        return false;
    }
    if (HasBadUnderscores(cell.name)) {
        error(_("Variable %s at %s not imported because a name can't end with '_' nor hold '__'."),
              {cell.name, cell.iecName});
        return false;
    }
    return true;
}

// Takes a declaration apart into type, size, bounds and kind of variable. When any step fails,
// cell.dataType stays null, and the null is what buildDataBlockValues reports; nothing is logged
// here.
void TImportGlobal::parseDataType(const QString &text, const TIECGlobalVariables &group)
{
    const QString declaration = text.toUpper();
    TDataTypeText info;
    // The name is checked before GetInfo is asked, so a type that neither the group nor the loaded
    // types know ends here.
    if (!IECDataTypes().Parse(declaration, info) || !KnownType(group, info.dataTypeName))
        return;
    // A declaration beyond the limits is refused by the row's own error,
    // without the grids' message box for each row.
    TScriptedDialogs silent;
    TDialogsScope scope(silent);
    if (!IECDataTypes().GetInfo(declaration, info) || !info.dataType)
        return;
    cell.dataType = info.dataType;
    cell.size = info.Length;
    cell.firstIndex = info.firstIndex;
    cell.lastIndex = info.lastIndex;
    cell.varType = info.varType;
}

// Texts longer than the variable's cells take are cut, and the cut named.
void TImportGlobal::CutTexts(const QString &who)
{
    if (cell.initialValue.size() > MaxInitialValueLength) {
        cell.initialValue.truncate(MaxInitialValueLength);
        error(_("Variable %s had its initial value truncated."), {who});
    }
    CutDescription(who);
}

// Stands apart from CutTexts for the device sheets, which cut the description alone. The row is
// still imported; the cut is just listed among the errors.
void TImportGlobal::CutDescription(const QString &who)
{
    if (cell.description.size() <= MaxDescriptionLength)
        return;
    cell.description.truncate(MaxDescriptionLength);
    error(_("Variable %s had its description truncated."), {who});
}

// Checks a row of a user group and derives the variable's place from its address. False means the
// row is not to be imported. The order matters: the key must be set and in range before
// CheckBoolAttribute can compare it with the retentive part.
bool TImportGlobal::buildUserValues(const TIECGlobalVariables &group)
{
    cell.key = -1;
    cell.retentiveIndex = -1;
    if (cell.iecName.size() < 4) {
        error(_("Variable %s is not valid"), {cell.iecName});
        return false;
    }
    // The group's own prefix, so that %MD12 is no row of the %MW sheet.
    if (!cell.iecName.startsWith(group.Prefix.toUpper())) {
        log(_("This worksheet only accepts %M variables"));
        return false;
    }
    const int number = NumberAfter(cell.iecName, int(group.Prefix.size()));
    if (number < 1) {
        error(_("Variable %s is not valid"), {cell.iecName});
        return false;
    }
    // The address counts from 1, the key from 0: "%MW5" in the group "%MW" gives key 4.
    cell.key = number - 1;
    const int rows = RowsOf(group);
    if (number > rows) {
        error(_("Variable %s is not valid because it has an index out of the range configured for %s"),
              {cell.iecName, group.Prefix});
        return false;
    }
    if (cell.attribute == atbNone) {
        error(_("Variable %s does not have a valid attribute"), {cell.iecName});
        return false;
    }
    cell.offset = cell.iecName;
    // With a VarLength of 2, key 4 lies 8 past the group's initial address.
    cell.ioAddress = int(group.InitialAddress) + group.VarLength * cell.key;
    // A Modbus register holds 16 bits, so a variable of four bytes takes two: key 4 lies 8
    // registers past the group's first, and 4 past it for the other lengths.
    cell.modbusAddress = group.ModbusAddress + (group.VarLength == 4 ? 2 * cell.key : cell.key);
    if (!CheckUserDataType(group) || !CheckBoolAttribute(group, rows) ||
        InitialValueRefused(cell.iecName, cell.dataType, ivtSingle))
        return false;
    CutTexts(cell.iecName);
    return true;
}

// Must pass before CheckBoolAttribute and the check of the initial value, which work with the type
// found here. The group decides which types its region takes.
bool TImportGlobal::CheckUserDataType(const TIECGlobalVariables &group)
{
    if (!cell.dataType) {
        error(_("Variable %s does not have a valid data type"), {cell.iecName});
        return false;
    }
    if (!group.SupportsDataType(cell.dataType)) {
        error(_("Variable %s: data type %s is not valid for the region it is declared."),
              {cell.iecName, cell.dataType->Name});
        return false;
    }
    return true;
}

// For a BOOL the address decides whether it is retentive, so the attribute has to agree with it.
// Other types pass unchecked. For BOOL rows it also sets retentiveIndex, which isVoidRow relies on
// afterwards.
bool TImportGlobal::CheckBoolAttribute(const TIECGlobalVariables &group, int rows)
{
    if (!IsBool(cell.dataType))
        return true;
    if (cell.attribute == atbConstant) {
        error(_("Variable %s does not have a valid atribute"), {cell.iecName});
        return false;
    }
    // The retentive variables are the last ones of the group. With 512 rows, a RetentiveLength of
    // 256 and a VarLength of 2, the last 128 are retentive: the index is 384, and address number
    // 385 is the first that must be retentive.
    cell.retentiveIndex = rows - (group.VarLength > 0 ? group.RetentiveLength / group.VarLength : 0);
    const bool retentivePart = cell.key >= cell.retentiveIndex;
    if ((cell.attribute == atbNonRetain && retentivePart) || (cell.attribute == atbRetain && !retentivePart)) {
        error(_("Variable %s does not have a valid attribute"), {cell.iecName});
        return false;
    }
    return true;
}

// Whether the row describes an unused address: no name, value or description, the group's default
// type and an attribute that adds nothing. Such a row creates no variable, and with
// deleteOldVariables set it removes the one that is there. Call it after buildUserValues has
// accepted the row.
bool TImportGlobal::isVoidRow(const TIECGlobalVariables &group) const
{
    if (!cell.name.isEmpty() || !cell.initialValue.isEmpty() || !cell.description.isEmpty() ||
        cell.attribute == atbConstant || cell.dataType != group.DefaultDataType())
        return false;
    if (!cell.dataType)
        return true;
    if (IsBool(cell.dataType)) {
        const bool retentivePart = cell.key >= cell.retentiveIndex;
        return cell.attribute != (retentivePart ? atbNonRetain : atbRetain);
    }
    // For types other than BOOL the attribute is the user's own choice, so a non-retentive one is
    // worth keeping as a variable even when all else is default.
    return cell.attribute != atbNonRetain;
}

// Checks the two kinds of data block rows: without an address a member, which needs a name, an
// attribute and a type, and with one a variable. False leaves the row out.
bool TImportGlobal::buildDataBlockValues(const TIECGlobalVariables &)
{
    if (!cell.iecName.isEmpty() && cell.iecName.size() < 4) {
        error(_("Variable %s has an invalid IEC Name"), {cell.iecName});
        return false;
    }
    if (cell.iecName.isEmpty()) {
        // A blank row, passed over without a message.
        if (cell.name.isEmpty())
            return false;
        if (cell.attribute == atbNone) {
            error(_("Variable %s does not have a valid attribute"), {cell.name});
            return false;
        }
        if (!cell.dataType) {
            // A name with a bracket, such as an array element's, is passed over without an error
            // when its type was not understood.
            if (!cell.name.contains(QLatin1Char('[')))
                error(_("Variable %s does not have a valid data type"), {cell.name});
            return false;
        }
        CutTexts(cell.name);
        return true;
    }
    if (!cell.iecName.startsWith(QLatin1String("%M"))) {
        log(_("This worksheet only accepts %M variables"));
        return false;
    }
    // Skips "%M" and the one letter after it, so "%MB7" gives 7 and key 6. The letter is not
    // compared with the group's prefix, since importDataBlock renumbers the variables under that
    // prefix at the end.
    const int number = NumberAfter(cell.iecName, 3);
    if (number < 1) {
        error(_("Variable %s is not valid"), {cell.iecName});
        return false;
    }
    cell.key = number - 1;
    if (cell.attribute == atbNone) {
        error(_("Variable %s does not have a valid attribute"), {cell.iecName});
        return false;
    }
    cell.offset = cell.iecName;
    if (!cell.dataType) {
        error(_("Variable %s does not have a valid data type"), {cell.iecName});
        return false;
    }
    // A data block takes arrays, strings and user-defined types. A single value of another type,
    // such as one INT, is refused, while an array of INT passes.
    if (cell.varType == ivtSingle && cell.dataType->ElementaryDataType() != edtString &&
        cell.dataType->Kind != dtkUserDefined) {
        error(_("Variable %s: data type %s is not valid for the region it is declared."),
              {cell.iecName, cell.dataType->Name});
        return false;
    }
    if (InitialValueRefused(cell.iecName, cell.dataType, cell.varType))
        return false;
    CutTexts(cell.iecName);
    return true;
}

// --- worksheets ---

TIECGlobalVariables *TImportGlobal::GroupOfWorksheet(const QString &name, bool dataBlock) const
{
    const TMemoryArea &area = FData.controller->GlobalDB()->UserArea;
    // The export names a group by its types, or as the data block, and adds
    // the group's prefix where another group has that name already.
    const int blank = int(name.lastIndexOf(QLatin1Char(' ')));
    // For "INT,WORD %MW" the prefix is "%MW", the base "INT,WORD" and the type looked for "INT".
    // In "Data Block" the last word does not begin with '%', so there is no prefix and the first
    // data block is taken.
    const QString prefix =
        blank > 0 && name.mid(blank + 1).startsWith(QLatin1Char('%')) ? name.mid(blank + 1) : QString();
    const QString base = prefix.isEmpty() ? name : name.left(blank);
    const QString typeName = base.section(QLatin1Char(','), 0, 0);
    if (prefix.isEmpty())
        return dataBlock ? FirstDataBlock(area) : UserGroupOfType(area, typeName);
    for (int i = 0; i < area.Count(); ++i) {
        TIECGlobalVariables *group = area.GetItem(i);
        if (group->IsFree == dataBlock && group->Prefix.compare(prefix, Qt::CaseInsensitive) == 0 &&
            (dataBlock || ContainsTypeName(group->DataTypes, typeName)))
            return group;
    }
    return nullptr;
}

// True means refused, with the reason already logged as an error, so callers just leave the row.
// The type passed must be the one the variable will have after the import.
bool TImportGlobal::InitialValueRefused(const QString &who, const TIECDataType *type, TIECVarType varType)
{
    const QString refusal = InitialValueRefusal(type, varType, cell.initialValue);
    if (refusal.isEmpty())
        return false;
    error(_("Variable %s not imported because its initial value %s is not valid: %s"),
          {who, cell.initialValue, refusal});
    return true;
}

// Whether the row's name belongs to something other than the given variable. Pass null for a
// variable still to be created: any holder of the name then counts. An empty name is free, and a
// variable may keep its own, so importing the same sheet twice raises no conflict.
bool TImportGlobal::NameTakenElsewhere(const TIECGlobalVariable *variable) const
{
    if (cell.name.isEmpty())
        return false;
    const TIECReference *found = FData.controller->GlobalDB()->FindVariable(cell.name);
    if (found)
        return found != variable;
    // The names of the network's objects are taken as the grid's cell takes
    // them.
    return FData.controller->SysObjectNameExists(cell.name);
}

void TImportGlobal::importCommonUser(const TWorksheet &worksheet)
{
    const QString &name = worksheet.Name;
    TMemoryArea &area = FData.controller->GlobalDB()->UserArea;
    TIECGlobalVariables *group = GroupOfWorksheet(name, false);
    if (!group) {
        error(_("Group of variables %s not found. Import not done."), {name});
        return;
    }
    StartWorksheet(name, &area, group);
    // The group's variables by IEC name (the first of a name, as the
    // group's own look-up finds it), kept as rows add and delete them.
    QHash<QString, TIECGlobalVariable *> byIecName;
    // Runs backwards because insert replaces an earlier entry of the same key: the lowest position
    // is put in last and stays.
    for (int v = group->Count() - 1; v >= 0; --v)
        byIecName.insert(group->GetItem(v)->IECName, group->GetItem(v));
    const std::vector<TRow> &rows = worksheet.Rows;
    for (size_t i = 0; i < rows.size(); ++i)
        if (fillData(rows[i], skUser, group))
            ImportUserRow(*group, byIecName);
}

// Deletes, updates or creates the variable at one address. The map is kept in step with the group,
// so a second row of the same address updates what the first one created.
void TImportGlobal::ImportUserRow(TIECGlobalVariables &group, QHash<QString, TIECGlobalVariable *> &byIecName)
{
    TIECGlobalVariable *variable = byIecName.value(cell.iecName);
    if (isVoidRow(group)) {
        if (FData.deleteOldVariables && variable) {
            log(Format(_("Excluding variable %s"), {cell.iecName}));
            // The controller lets go of the variable while the group still holds it. The position
            // is looked up afresh, as earlier deletions move the later variables, and the map
            // entry goes too, or a later row of this address would be given a variable the group
            // no longer has.
            FData.controller->ForgetVariable(variable);
            group.DeleteReference(IndexIn(group, variable));
            byIecName.remove(cell.iecName);
            group.SetModified();
            ++FData.deletedQty;
        }
        return;
    }
    if (NameTakenElsewhere(variable)) {
        error(variable ? _("Variable name %s at %s already exists at another location. Variable not updated.")
                       : _("Variable name %s at %s already exists at another location. Variable not imported."),
              {cell.name, cell.iecName});
        return;
    }
    TGlobalVariableProperties properties;
    properties.Name = cell.name;
    properties.DataType = cell.dataType;
    properties.Description = cell.description;
    properties.IECName = cell.offset;
    properties.Offset = cell.key;
    properties.Address = uint32_t(cell.ioAddress);
    properties.InitialValue = cell.initialValue;
    properties.Attribute = cell.attribute;
    properties.Length = group.VarLength;
    if (variable) {
        log(Format(_("Updating variable %s"), {cell.iecName}));
        ++FData.updatedQty;
        variable->SetProperties(properties);
    } else {
        log(Format(_("Creating variable %s"), {cell.iecName}));
        ++FData.importedQty;
        byIecName.insert(cell.iecName, group.Add(properties, nullptr));
    }
}

// Imports the sheet of a data block row by row. The variable last created or updated is carried
// along in current, so that member rows can name their members relative to it.
void TImportGlobal::importDataBlock(const TWorksheet &worksheet)
{
    const QString &name = worksheet.Name;
    TMemoryArea &area = FData.controller->GlobalDB()->UserArea;
    TIECGlobalVariables *group = GroupOfWorksheet(name, true);
    if (!group) {
        error(_("Group of variables %s not found. Import not done."), {name});
        return;
    }
    StartWorksheet(name, &area, group);
    const std::vector<TRow> &rows = worksheet.Rows;
    TIECGlobalVariable *current = nullptr;
    for (size_t i = 0; i < rows.size(); ++i)
        if (fillData(rows[i], skDataBlock, group))
            ImportDataBlockRow(*group, current);
    // Every variable is numbered by its position under the group's own
    // prefix, and laid out again.
    group->AdjustIECName();
    // The rows set no address on a data block's variables, whose sizes differ, so the addresses
    // are laid out here, once all rows are in.
    group->SetVariablesAddresses(group->InitialAddress);
}

// Handles one row and keeps current up to date for the rows after it. A member row changes just
// the initial value and description of a member that exists already; it creates nothing and is not
// counted.
void TImportGlobal::ImportDataBlockRow(TIECGlobalVariables &group, TIECGlobalVariable *&current)
{
    if (cell.iecName.isEmpty()) {
        TIECReference *member = MemberOfRow(group, current, cell.name);
        if (member && !InitialValueRefused(cell.name, member->DataType(), member->VarType())) {
            member->SetInitialValue(cell.initialValue);
            member->Description = cell.description;
        }
        return;
    }
    auto *variable = static_cast<TIECGlobalVariable *>(group.FindVariable(cell.iecName));
    if (NameTakenElsewhere(variable)) {
        error(variable ? _("Variable name %s at %s already exists at another location. Variable not updated.")
                       : _("Variable name %s at %s already exists at another location. Variable not imported."),
              {cell.name, cell.iecName});
        // The member rows below a refused variable must not land in the variable before it; with
        // null they are looked up by name in the whole group.
        current = nullptr;
        return;
    }
    TGlobalVariableProperties properties;
    properties.Name = cell.name;
    properties.DataType = cell.dataType;
    properties.Description = cell.description;
    properties.IECName = cell.offset;
    properties.Offset = cell.key;
    properties.InitialValue = cell.initialValue;
    properties.Attribute = cell.attribute;
    properties.LastIndex = cell.lastIndex;
    properties.FirstIndex = cell.firstIndex;
    properties.Length = cell.size;
    properties.VarType = cell.varType;
    if (variable) {
        log(Format(_("Updating variable %s"), {cell.iecName}));
        ++FData.updatedQty;
        variable->SetProperties(properties);
    } else {
        log(Format(_("Creating variable %s"), {cell.iecName}));
        ++FData.importedQty;
        variable = group.Add(properties, nullptr);
    }
    current = variable;
}

// Finds the device a sheet name such as "Slot A3" stands for: the letter A or B selects 1 or 2,
// and the number from 1 to 16 becomes a slot from 0 to 15, here 2. On failure the error is logged
// and null returned.
TDevice *TImportGlobal::DeviceOfWorksheet(const QString &name)
{
    const int blank = name.indexOf(QLatin1Char(' '));
    const QString position = blank < 0 ? QString() : name.mid(blank + 1);
    if (blank < 0 || position.size() < 2 || position.size() > 3 ||
        (position[0] != QLatin1Char('A') && position[0] != QLatin1Char('B'))) {
        error(_("Worksheet %s has an invalid name. Not imported."), {name});
        return nullptr;
    }
    bool ok = false;
    const int slot = position.mid(1).toInt(&ok) - 1;
    if (!ok || slot < 0 || slot > 15) {
        error(_("Worksheet %s has an invalid slot number. Not imported."), {name});
        return nullptr;
    }
    TDevice *device = FData.controller->Devices()->FindByPosition(position[0] == QLatin1Char('A') ? 1 : 2, slot);
    if (!device)
        error(_("Worksheet %s: device not found at hardware configuration."), {name});
    return device;
}

// Goes through the rows twice: first to see that each usable row names a variable of this device,
// then to update. A sheet made for another device thus changes nothing. Variables are neither
// created nor deleted here, since the device defines them.
void TImportGlobal::importIO(const TWorksheet &worksheet)
{
    const QString &name = worksheet.Name;
    StartWorksheet(name, nullptr, nullptr);
    TDevice *device = DeviceOfWorksheet(name);
    if (!device)
        return;
    const QString position = name.section(QLatin1Char(' '), 1);
    if (!DeviceRowsFound(worksheet, *device, position))
        return;
    TGlobalDataBlock &block = *FData.controller->GlobalDB();
    const std::vector<TRow> &rows = worksheet.Rows;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!fillData(rows[i], skDevice, nullptr))
            continue;
        int index = -1;
        // DeviceRowsFound has looked up the same addresses in this device, so a set is expected
        // for each row that gets here. The index is the variable's position in the group that
        // carries the set's id.
        IIOVariableSet *set = device->FindVariable(cell.iecName, &index);
        TIECGlobalVariables *group = block.IOArea.FindGlobalVariables(set->Id());
        if (!group || index < 0 || index >= group->Count())
            continue;
        TIECGlobalVariable &variable = *group->GetItem(index);
        // The initial value is checked against the type the variable ends up with: the row's type
        // if the group takes it, else the present one. UpdateDeviceVariable makes the same choice.
        const bool typeTaken = cell.dataType && group->SupportsDataType(cell.dataType);
        if (InitialValueRefused(cell.iecName, typeTaken ? cell.dataType : variable.DataType(), variable.VarType()))
            continue;
        CutDescription(cell.iecName);
        log(Format(_("Updating variable %s"), {cell.iecName}));
        group->SetModified();
        block.IOArea.SetModified(true);
        if (TProject *project = FData.controller->Project())
            project->SetSaved(false);
        UpdateDeviceVariable(variable);
    }
}

// Changes nothing but cell, which the caller fills again for its own pass. The first address the
// device does not know, or an empty one, ends the search and refuses the sheet.
bool TImportGlobal::DeviceRowsFound(const TWorksheet &worksheet, const TDevice &device, const QString &position)
{
    const std::vector<TRow> &rows = worksheet.Rows;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!fillData(rows[i], skDevice, nullptr))
            continue;
        if (cell.iecName.isEmpty() || !device.FindVariable(cell.iecName)) {
            error(_("Worksheet %s: variable %s not found in device at position %s"),
                  {worksheet.Name, cell.iecName, position});
            return false;
        }
    }
    return true;
}

// Takes over what it can: a name in use elsewhere or a type the group does not take is logged and
// left out, and the rest of the row still applies. The row's attribute is not used.
void TImportGlobal::UpdateDeviceVariable(TIECGlobalVariable &variable)
{
    if (NameTakenElsewhere(&variable))
        error(_("Variable name %s at %s already exists at another location. Variable updated without name."),
              {cell.name, cell.iecName});
    else
        variable.SetName(cell.name);
    const TIECGlobalVariables *group = variable.GlobalVariables();
    if (!cell.dataType || !group || !group->SupportsDataType(cell.dataType))
        error(_("Variable %s has an invalid data type (%s). Variable updated without data type."),
              {cell.iecName, cell.dataType ? cell.dataType->Name : QString()});
    else
        variable.SetDataType(cell.dataType);
    ++FData.updatedQty;
    variable.Description = cell.description;
    // Set after the type, because the value was checked against the new type and might not suit
    // the old one.
    variable.SetInitialValue(cell.initialValue);
}
