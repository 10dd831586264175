/*
 * Turns a controller's global variables into an XML workbook, gathered line by line in the shared
 * member list and made into bytes at the end. exportGlobalDb settles the file name first, then has
 * Workbook write the header, the user area and the I/O devices in that order, and saves the
 * finished bytes. Each worksheet is opened with its number of rows, filled through addRow and
 * closed, so the counting code and the writing code have to agree. An exception on the way ends
 * the export before the file is opened.
 */
#include "shell/exchange/ExportGlobal.h"

#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "hardware/devices/IOVariableArea.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECDataType.h"
#include "model/services/MessageDlg.h"
#include "platform/BusyCursor.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <algorithm>

namespace {

// The two device classes exportIOAreas looks for: a device of the first is written by itself and
// ends the search, while one of the second leads to the devices whose ParentId names it.
constexpr int OneSlotCpuClass = 11;
constexpr int ChassisClass = 2;

QString Blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

QString Hex(uint32_t address)
{
    // Pads to four digits but does not cut longer values: 26 gives "001A" and 0x12345 gives
    // "12345".
    return QStringLiteral("%1").arg(address, 4, 16, QLatin1Char('0')).toUpper();
}

QString TypeName(const TIECDataType *type)
{
    return type ? type->Name : QString();
}

// A STRING as its declaration: upper case and the declared length.
QString StringText(const TIECReference &variable)
{
    // An array's own size covers all its elements, so the length is taken from the first one. Four
    // is subtracted from the size: a size of 24 is declared as [20].
    const TIECReference *element =
        variable.VarType() == ivtArray && variable.Members().Count() > 0 ? variable.Members().GetItem(0) : &variable;
    return variable.DataType()->Name.toUpper() + QLatin1Char('[') + QString::number(int(element->Size()) - 4) +
           QLatin1Char(']');
}

// A data-block variable's declaration: STRING[20], ARRAY [1..10] OF INT...
QString DataBlockTypeText(const TIECReference &variable)
{
    if (!variable.DataType())
        return QString();
    QString text = variable.IsString() ? StringText(variable) : variable.DataType()->Name;
    // The element's text is complete before it is wrapped, so an array of strings reads ARRAY
    // [1..10] OF STRING[20].
    if (variable.VarType() == ivtArray)
        text = QStringLiteral("ARRAY [%1..%2] OF %3").arg(variable.FirstIndex()).arg(variable.LastIndex()).arg(text);
    return text;
}

// Counts the rows exportDataBlock will write: one for each variable, each member and each member's
// member. A variable with two members, one of them holding three fields, counts 1 + 2 + 3 = 6. The
// nesting here and there has to change together.
int DataBlockRows(const TIECGlobalVariables &group)
{
    int rows = 0;
    for (int i = 0; i < group.Count(); ++i) {
        const TIECReferences &members = group.GetItem(i)->Members();
        rows += 1 + members.Count();
        for (int m = 0; m < members.Count(); ++m)
            rows += members.GetItem(m)->Members().Count();
    }
    return rows;
}

// The I/O area's group behind a device's variable set.
const TIECGlobalVariables *GroupOf(const TController &controller, const IIOVariableSet &set)
{
    return controller.GlobalDB()->IOArea.FindGlobalVariables(set.Id());
}

// The workbook declares ISO-8859-1, which spreadsheet programs and XML
// readers take at its word: a character it lacks (a euro sign, an ohm, a
// dash typed on Windows) goes as a character reference, which every reader
// resolves, instead of a Windows-1252 byte read as a control character or
// a '?' that loses it.
bool OutsideLatin1(char32_t code)
{
    return code > 0xFF || (code >= 0x80 && code < 0xA0);
}

QString ReferLatin1Strangers(const QString &text)
{
    // Testing single UTF-16 units is enough here, because both halves of a surrogate pair lie
    // above 0xFF and are caught as well.
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return OutsideLatin1(c.unicode()); }))
        return text;
    QString referred;
    // Goes by whole code points, so that a surrogate pair becomes one reference and not two. A
    // euro sign, U+20AC, becomes "&#8364;".
    for (const char32_t code : text.toUcs4())
        referred += OutsideLatin1(code) ? QStringLiteral("&#%1;").arg(quint32(code)) : QString(QChar(code));
    return referred;
}

} // namespace

TExportGlobal::TExportGlobal(TController &controller) : controller(controller)
{
}

QString TExportGlobal::escapeXml(const QString &text)
{
    QString escaped = text;
    // The ampersand has to be first: replaced later, it would also hit the entities made by the
    // other steps, and "<" would end as "&amp;lt;".
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    escaped.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    escaped.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    // A reader turns a line break written as it is into LF, and one in an
    // attribute or a tab into a blank: as references they read back the
    // same, and a cell keeps its one line of the file.
    escaped.replace(QLatin1Char('\r'), QLatin1String("&#13;"));
    escaped.replace(QLatin1Char('\n'), QLatin1String("&#10;"));
    escaped.replace(QLatin1Char('\t'), QLatin1String("&#9;"));
    // Comes last for the same reason: the ampersands of its references must not be escaped again.
    return ReferLatin1Strangers(escaped);
}

char16_t TExportGlobal::CharacterXmlLacks(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF)
            return u;
    }
    return 0;
}

QString TExportGlobal::SpreadsheetFileName(const QString &chosen)
{
    // Only the last suffix counts: "plan.XLS" is kept as it is, while "plan.v2" becomes
    // "plan.v2.xls".
    if (QFileInfo(chosen).suffix().toLower() == QLatin1String("xls"))
        return chosen;
    return chosen + QStringLiteral(".xls");
}

QString TExportGlobal::WorksheetName(const TIECGlobalVariables &group)
{
    if (group.IsFree)
        return QStringLiteral("DATA_BLOCK");
    QStringList names;
    // The names keep the order of the group's type list. A group without data types gives an empty
    // name, which exportUserArea takes as a sign to leave the group out.
    for (const TIECDataType *type : group.DataTypes) {
        if (type->Name == QLatin1String("TIME_OF_DAY"))
            names << QStringLiteral("TOD");
        else if (type->Name == QLatin1String("DATE_AND_TIME"))
            names << QStringLiteral("DT");
        else
            names << type->Name;
    }
    return names.join(QLatin1Char(','));
}

bool TExportGlobal::SaveWorkbook(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The result of write needs no test of its own: QSaveFile remembers a write error, and commit
    // then fails and leaves the existing file in place.
    file.write(bytes);
    return file.commit();
}

void TExportGlobal::exportGlobalDb()
{
    // The order matters: selectFileName sets the member that confirmOverwrite looks up. Cancelling
    // the chooser or declining to overwrite ends the export without a message.
    if (!selectFileName() || !confirmOverwrite())
        return;
    QByteArray bytes;
    {
        const TBusyCursor busy;
        // An error while the lines are made is shown by the caller; the
        // file is then never touched.
        bytes = Workbook();
        if (!SaveWorkbook(fileName, bytes)) {
            Dialogs().ShowMessage(_("It's not possible to save to ") + fileName);
            return;
        }
    }
    Dialogs().ShowMessage(_("Export sucessfull generated."));
}

bool TExportGlobal::selectFileName()
{
    QString chosen;
    if (!Dialogs().SaveFileName(_("Export Global Variables"), _("Excel XML Worksheet (*.xls)|*.XLS"),
                                QStringLiteral("xls"), chosen) ||
        chosen.isEmpty())
        return false;
    // The extension is added before the name is stored, so that confirmOverwrite asks about the
    // file that is really written and not about the name as typed.
    fileName = SpreadsheetFileName(chosen);
    return true;
}

bool TExportGlobal::confirmOverwrite() const
{
    if (!QFileInfo::exists(fileName))
        return true;
    return TranslatedMessageDlg(_("Selected file already exists. Confirm overwrite?"), TMsgDlgType::mtConfirmation,
                                mbYes | mbNo) == TModalResult::mrYes;
}

QByteArray TExportGlobal::Workbook()
{
    // An export ended by an exception leaves its lines behind in the list; without this they would
    // open the next workbook.
    list.clear();
    writeHeader();
    exportUserArea();
    exportIOAreas();
    return saveWorkbook();
}

QByteArray TExportGlobal::saveWorkbook()
{
    list << QStringLiteral("</Workbook>");
    QByteArray bytes;
    // The header declares ISO-8859-1 while the bytes are Windows-1252. The two differ only from
    // 0x80 to 0x9F, and escapeXml has already turned such characters in names and cells into
    // references.
    for (const QString &line : std::as_const(list))
        bytes += ToCp1252(line) + "\r\n";
    list.clear();
    return bytes;
}

void TExportGlobal::writeHeader()
{
    static const char *const header[] = {
        R"(<?xml version="1.0" encoding="ISO-8859-1"?>)",
        R"(<?mso-application progid="Excel.Sheet"?>)",
        R"(<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet" xmlns:o="urn:schemas-microsoft-com:office:office" xmlns:x="urn:schemas-microsoft-com:office:excel" xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet" xmlns:html="http://www.w3.org/TR/REC-html40">)",
        R"( <ExcelWorkbook xmlns="urn:schemas-microsoft-com:office:excel">)",
        R"(  <WindowHeight>13035</WindowHeight>)",
        R"(  <WindowWidth>15195</WindowWidth>)",
        R"(  <WindowTopX>480</WindowTopX>)",
        R"(  <WindowTopY>90</WindowTopY>)",
        R"(  <ActiveSheet>0</ActiveSheet>)",
        R"(  <FirstVisibleSheet>0</FirstVisibleSheet>)",
        R"(  <ProtectStructure>False</ProtectStructure>)",
        R"(  <ProtectWindows>False</ProtectWindows>)",
        R"( </ExcelWorkbook>)",
        R"( <Styles>)",
        R"(  <Style ss:ID="Default" ss:Name="Normal">)",
        R"(   <Alignment ss:Vertical="Bottom"/>)",
        R"(   <Borders/>)",
        R"(   <Font/>)",
        R"(   <Interior/>)",
        R"(   <NumberFormat/>)",
        R"(   <Protection/>)",
        R"(  </Style>)",
        R"(  <Style ss:ID="s62">)",
        R"(  <Font ss:FontName="Arial" x:Family="Swiss" ss:Bold="1"/>)",
        R"(  </Style>)",
        R"( </Styles>)",
    };
    for (const char *line : header)
        list << QString::fromLatin1(line);
}

// Expects the number of data rows and adds one for the heading row, so ten variables declare
// eleven rows. The caller must then make exactly that many addRow calls before endWorksheet.
void TExportGlobal::beginWorksheet(const QString &name, int rows)
{
    list << Blanks(1) + QStringLiteral("<Worksheet ss:Name=\"") + escapeXml(name) + QStringLiteral("\">");
    list << Blanks(2) + QStringLiteral("<Table ss:ExpandedColumnCount=\"8\" ss:ExpandedRowCount=\"%1\" "
                                       "x:FullColumns=\"1\" x:FullRows=\"1\">")
                            .arg(rows + 1);
    // Span="1" extends the width to one more column, so this line covers columns 2 and 3. The next
    // line sets column 4, and the two without an index follow on as 5 and 6; columns 1, 7 and 8
    // keep the default width.
    list << Blanks(3) + QStringLiteral(R"(<Column ss:Index="2" ss:AutoFitWidth="0" ss:Width="160" ss:Span="1"/>)");
    list << Blanks(3) + QStringLiteral(R"(<Column ss:Index="4" ss:AutoFitWidth="0" ss:Width="160"/>)");
    list << Blanks(3) + QStringLiteral(R"(<Column ss:AutoFitWidth="0" ss:Width="160"/>)");
    list << Blanks(3) + QStringLiteral(R"(<Column ss:AutoFitWidth="0" ss:Width="160"/>)");
    list << Blanks(3) + QStringLiteral(R"(<Row ss:StyleID="s62">)");
    // The order is that of the cells passed to addRow. The heading texts vary with the language,
    // so the position is what identifies a column.
    const char *const headings[] = {N_("IEC Address"),   N_("Name"),        N_("Data Type"), N_("Attribute"),
                                    N_("Initial Value"), N_("Description"), N_("Address"),   N_("Modbus Position")};
    for (const char *heading : headings)
        list << Blanks(4) + QStringLiteral("<Cell><Data ss:Type=\"String\">") + escapeXml(_(heading)) +
                    QStringLiteral("</Data></Cell>");
    list << Blanks(3) + QStringLiteral("</Row>");
}

void TExportGlobal::endWorksheet()
{
    list << Blanks(2) + QStringLiteral("</Table>");
    list << Blanks(1) + QStringLiteral("</Worksheet>");
}

// Expects the eight cells in heading order. Every cell is tested before the first line is added,
// and the first cell, the IEC address, names the row in the error; it is empty for the members of
// a data-block variable.
void TExportGlobal::addRow(const QStringList &cells)
{
    // A control character has no form in XML, not even as a reference: a
    // workbook holding one opens nowhere, this import included.
    for (const QString &cell : cells)
        if (const char16_t lacked = CharacterXmlLacks(cell))
            throw K7Exception(Format(_("The row of %s holds the control character U+%4.4X, which a workbook cannot "
                                       "hold: nothing was exported."),
                                     {cells.value(0), int(lacked)}));
    list << Blanks(3) + QStringLiteral("<Row>");
    for (const QString &cell : cells)
        list << Blanks(4) + QStringLiteral("<Cell><Data ss:Type=\"String\">") + escapeXml(cell) +
                    QStringLiteral("</Data></Cell>");
    list << Blanks(3) + QStringLiteral("</Row>");
}

// Takes both addresses from the variable itself, whereas exportFixedGroup works them out from the
// group because its rows may have no variable.
void TExportGlobal::addVariableRow(const TIECReference &variable, const QString &iecName, const QString &name,
                                   const QString &typeText, const QString &attribute)
{
    addRow({iecName, name, typeText, attribute, variable.InitialValue(), variable.Description,
            Hex(variable.IOAddress()), QString::number(variable.ModbusAddress())});
}

void TExportGlobal::exportUserArea()
{
    const TMemoryArea &area = controller.GlobalDB()->UserArea;
    QStringList written;
    for (int i = 0; i < area.Count(); ++i) {
        const TIECGlobalVariables &group = *area.GetItem(i);
        QString name = WorksheetName(group);
        // Skipped before a worksheet is begun, so a group without a type name leaves no trace in
        // the workbook.
        if (name.isEmpty())
            continue;
        // Spreadsheet programs refuse two worksheets of one name: a later
        // group of a name already written adds its prefix, which the
        // import reads back ("DATA_BLOCK %MB").
        if (written.contains(name, Qt::CaseInsensitive))
            name += QLatin1Char(' ') + group.Prefix;
        written << name;
        exportMemoryGroup(group, name);
    }
}

void TExportGlobal::exportMemoryGroup(const TIECGlobalVariables &group, const QString &name)
{
    if (group.IsFree) {
        beginWorksheet(name, DataBlockRows(group));
        exportDataBlock(group);
    } else {
        // A variable length of zero would divide by zero. It declares the heading row alone, which
        // fits exportFixedGroup writing no rows in that case.
        beginWorksheet(name, group.VarLength > 0 ? group.Length / group.VarLength : 0);
        exportFixedGroup(group);
    }
    endWorksheet();
}

// Writes one row for every place in the group, used or not, so that the worksheet shows the free
// addresses too. A group of length 8 with variables of length 4 has two rows; from initial address
// 0x100 they show 0100 and 0104.
void TExportGlobal::exportFixedGroup(const TIECGlobalVariables &group)
{
    if (group.VarLength <= 0)
        return;
    const int rows = group.Length / group.VarLength;
    const int retentiveRows = group.RetentiveLength / group.VarLength;
    const TIECDataType *first = group.DefaultDataType();
    const bool firstIsBool = first && first->ElementaryDataType() == edtBool;
    // The first variable at each offset, found once for every row.
    QHash<int, const TIECGlobalVariable *> atOffset;
    // Runs backwards because insert replaces the value of a key already there: of two variables
    // with the same offset, the one earlier in the group remains.
    for (int v = group.Count() - 1; v >= 0; --v)
        atOffset.insert(group.GetItem(v)->Offset, group.GetItem(v));
    for (int i = 0; i < rows; ++i) {
        // The shown numbers start at 1 while offsets start at 0, so the variable with offset 0
        // stands in the row whose name ends in 1.
        const QString iecName = group.Prefix + QString::number(i + 1);
        const QString address = Hex(uint32_t(group.InitialAddress + uint32_t(i * group.VarLength)));
        // A Modbus register holds two bytes, so a variable of length 4 advances the position by
        // two. With a group position of 100, the row at i = 2 shows 104 for length 4 and 102 for
        // any other length.
        const QString modbus = QString::number(group.ModbusAddress + (group.VarLength == 4 ? 2 * i : i));
        // The offset is compared with the row index, so it counts variables and not bytes.
        if (const TIECGlobalVariable *variable = atOffset.value(i)) {
            const QString type = variable->DataType() ? variable->DataType()->Name : TypeName(first);
            addRow({iecName, variable->Name(), type, AttributeToKeyword(variable->Attribute()),
                    variable->InitialValue(), variable->Description, address, modbus});
            continue;
        }
        // Decides the attribute of a free place. In a BOOL group only the last retentiveRows
        // places are retentive: of 16 rows with 4 retentive, those from i = 12 on. In a group of
        // any other type every free place is written as retentive.
        const bool retentive = !firstIsBool || i >= rows - retentiveRows;
        addRow({iecName, QString(), TypeName(first), AttributeToKeyword(retentive ? atbRetain : atbNonRetain),
                QString(), QString(), address, modbus});
    }
}

// Goes down two levels below the variable. Members and fields have no IEC name of their own in the
// sheet and carry the attribute of the variable they belong to. A field is written as member name,
// dot, field name, without the variable's name.
void TExportGlobal::exportDataBlock(const TIECGlobalVariables &group)
{
    for (int i = 0; i < group.Count(); ++i) {
        const TIECGlobalVariable &variable = *group.GetItem(i);
        const QString attribute = AttributeToKeyword(variable.Attribute());
        addVariableRow(variable, variable.IECName, variable.Name(), DataBlockTypeText(variable), attribute);
        const TIECReferences &members = variable.Members();
        for (int m = 0; m < members.Count(); ++m) {
            const TIECReference &member = *members.GetItem(m);
            addVariableRow(member, QString(), member.Name(), TypeName(member.DataType()), attribute);
            const TIECReferences &inner = member.Members();
            for (int q = 0; q < inner.Count(); ++q) {
                const TIECReference &field = *inner.GetItem(q);
                addVariableRow(field, QString(), member.Name() + QLatin1Char('.') + field.Name(),
                               TypeName(field.DataType()), attribute);
            }
        }
    }
}

void TExportGlobal::exportIOAreas()
{
    const TDevices &devices = *controller.Devices();
    for (int i = 0; i < devices.Count(); ++i) {
        const TDevice &device = *devices.GetItem(i);
        // Only devices at the top of the tree that have a profile are starting points; the others
        // are reached through their chassis or not at all.
        if (device.Parent || !device.Profile)
            continue;
        if (device.DeviceClass() == OneSlotCpuClass) {
            exportDevice(device, QStringLiteral("Slot A1"));
            // Returns rather than continues: once such a device is found, no further device is
            // written.
            return;
        }
        if (device.DeviceClass() != ChassisClass)
            continue;
        // The children are found by going through the whole device list again, so their worksheets
        // come in list order. The address comparison keeps a chassis from being taken as its own
        // child.
        for (int s = 0; s < devices.Count(); ++s) {
            const TDevice &slot = *devices.GetItem(s);
            if (slot.ParentId == device.Id && &slot != &device)
                exportDevice(slot, QStringLiteral("Slot ") + slot.GetSlotDescription());
        }
    }
}

void TExportGlobal::exportDevice(const TDevice &device, const QString &name)
{
    // The table declares its row count ahead of its rows, so all sets are counted first. The count
    // comes from the device's sets and the rows from the matching groups, so the two have to hold
    // the same number of variables.
    int rows = 0;
    for (const IIOVariableSet *set : device.Variables)
        rows += set->Count();
    beginWorksheet(name, rows);
    for (const IIOVariableSet *set : device.Variables) {
        const TIECGlobalVariables *group = GroupOf(controller, *set);
        // One set without its group ends the whole export instead of leaving its variables out
        // unnoticed.
        if (!group)
            throw K7Exception(Format(_("Global variables of device %s not found."), {name}));
        for (int v = 0; v < group->Count(); ++v) {
            const TIECGlobalVariable &variable = *group->GetItem(v);
            addVariableRow(variable, variable.IECName, variable.Name(), TypeName(variable.DataType()),
                           AttributeToKeyword(variable.Attribute()));
        }
    }
    endWorksheet();
}
