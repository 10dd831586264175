/*
 * Runs a dialog in which a tree picks a sheet and the sheet's buttons start operations of FTools.
 * Each operation goes through Run, which copies the connection controls into FTools, locks the
 * window, hands the work to FWorker and shows the results once it has ended. Work and result
 * display share their data through shared pointers. Progress and status texts go to the widgets
 * that FProgress, FCounter and FFirmwareStatus point at, so a command sets these before it calls
 * Run. Leaving the dialog saves the connection settings.
 */
#include "comm/ui/FrmPlcTools.h"

#include "comm/firmware/FirmwareName.h"
#include "comm/interface/CommInterfaceSection.h"
#include "comm/ui/FrmSelectFirmware.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "model/checksum/Crc32.h"
#include "model/services/CurrentController.h"
#include "model/services/InspectorHooks.h"
#include "model/services/MessageDlg.h"
#include "model/services/SerialPorts.h"
#include "platform/CrashHandler.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Used for the PC time and the PLC time, so the two lines can be compared at sight. MM is the
// month, mm the minutes.
const char *const DateTimeFormat = "dd/MM/yyyy HH:mm:ss";

// The heading above each sheet, by page number ("Who" has no node).
QString PageHeading(int page)
{
    switch (page) {
    case 1:
        return _("Comm. Interface");
    case 2:
        return _("PLC");
    case 3:
        return _("Info");
    case 4:
        return _("CPU Firmware");
    case 5:
        return _("Slave Firmware");
    case 6:
        return _("Memory Dump");
    case 7:
        return _("Date/Time");
    case 8:
        return _("Who");
    case 9:
        return _("Bin. Download");
    }
    // A number without a case gives an empty heading.
    return QString();
}

// Makes a button without a parent, as the other helpers here do with their controls. Ownership
// passes to the sheet when the layout holding the control is set on it. The object name lets the
// control be found with findChild.
QPushButton *Button(const QString &text, const char *name)
{
    auto *button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    return button;
}

QLineEdit *Field(const char *name)
{
    auto *field = new QLineEdit;
    field->setObjectName(QLatin1String(name));
    return field;
}

// Adding items to an empty box selects the first one, so the index starts at 0. With no items,
// such as a computer without serial ports, it stays at -1.
QComboBox *List(const QStringList &items, const char *name)
{
    auto *list = new QComboBox;
    list->addItems(items);
    list->setObjectName(QLatin1String(name));
    return list;
}

// A label for a result; its text can be selected with the mouse and copied.
QLabel *Value(const char *name = "")
{
    auto *label = new QLabel;
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QProgressBar *Bar()
{
    auto *bar = new QProgressBar;
    bar->setTextVisible(false);
    // A new bar is in its reset state, below its minimum; 0 makes it an empty bar with a defined
    // value.
    bar->setValue(0);
    return bar;
}

QPushButton *BrowseButton(const char *name)
{
    QPushButton *button = Button(QStringLiteral("..."), name);
    button->setToolTip(_("Browse"));
    button->setFixedWidth(32);
    return button;
}

// A file field with its browse button on one line.
QHBoxLayout *FileLine(QLineEdit *field, QPushButton *browse)
{
    auto *line = new QHBoxLayout;
    line->addWidget(field, 1);
    line->addWidget(browse);
    return line;
}

// The sheet of a page: its caption in bold above its controls.
QWidget *Sheet(const QString &caption, QLayout *content)
{
    auto *sheet = new QGroupBox(caption);
    sheet->setLayout(content);
    return sheet;
}

// Upper-case hexadecimal, filled with zeros on the left: 0x1A2 with 4 digits gives 01A2. The
// digits are a minimum, so 0x12345 with 4 digits stays 12345.
QString Hex(quint32 value, int digits)
{
    return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

} // namespace

// The order of the steps matters. The port names are read first, since both the port list and the
// settings use them. The sheets exist before BuildTree, because selecting its first node already
// calls ShowPage, and the status label exists before LoadCommSettings, because changing the
// controls rewrites it.
TFrmPlcTools::TFrmPlcTools(const QString &configFile, const QString &settingsFolder, const QString &programFolder,
                           QWidget *parent, TSettingsOwner owner)
    : QDialog(parent), FConfigFile(configFile), FSettingsFolder(settingsFolder), FProgramFolder(programFolder),
      FOwner(owner), FWorker(*this, *this), FTools(FWorker, settingsFolder)
{
    setObjectName(QStringLiteral("FrmPlcTools"));
    setWindowTitle(_("PLC Tools"));
    GetSerialPortNames(FPortNames);
    FTree = new QTreeWidget;
    FTree->setObjectName(QStringLiteral("TreeView1"));
    FTree->setHeaderHidden(true);
    FTree->setFixedWidth(200);
    FHeading = new QLabel;
    FHeading->setObjectName(QStringLiteral("Heading"));
    QFont font = FHeading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    FHeading->setFont(font);
    FPages = new QStackedWidget;
    FPages->addWidget(new QWidget); // page 2 has no sheet
    // Page numbers are not positions in the stack: page 3 sits at position 2 and page 9 at
    // position 7. ShowPage therefore looks a sheet up by its number in FSheets.
    const std::pair<int, QWidget *> sheets[] = {
        {1, BuildCommPage()},   {3, BuildInfoPage()},     {4, BuildCpuFirmwarePage()}, {5, BuildSlaveFirmwarePage()},
        {6, BuildMemoryPage()}, {7, BuildDateTimePage()}, {9, BuildImagePage()}};
    for (const auto &sheet : sheets) {
        FPages->addWidget(sheet.second);
        FSheets.push_back(sheet);
    }
    FStatusLine = new QLabel;
    FStatusLine->setObjectName(QStringLiteral("StatusLine"));
    FStatusLine->setFrameShape(QFrame::StyledPanel);
    FOk = Button(_("OK"), "OK");
    FOk->setDefault(true);
    connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
    auto *right = new QVBoxLayout;
    right->addWidget(FHeading);
    right->addWidget(FPages, 1);
    auto *body = new QHBoxLayout;
    body->addWidget(FTree);
    body->addLayout(right, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(FStatusLine, 1);
    bottom->addWidget(FOk);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);
    resize(720, 480);
    BuildTree();
    LoadCommSettings();
    // A control that is set to the value it already has sends no signal, so loading alone may
    // leave the line empty.
    RefreshStatusLine();
    // Less than a second, so the clock, which shows whole seconds, does not skip one while the
    // ticks arrive on time.
    Timer1.setInterval(900);
    connect(&Timer1, &QTimer::timeout, this, &TFrmPlcTools::Timer1Timer);
    Timer1.start();
    // Shows the time at once instead of after the first interval.
    Timer1Timer();
}

TFrmPlcTools::~TFrmPlcTools() = default;

// Each node carries its page number under UserRole, which TreeClicked reads back. The nodes can
// therefore be reordered or translated without touching the page logic; a new node needs a number,
// a heading in PageHeading and, if it has controls, a sheet.
void TFrmPlcTools::BuildTree()
{
    auto *comm = new QTreeWidgetItem(FTree, {_("Communication Interface")});
    comm->setData(0, Qt::UserRole, 1);
    auto *plc = new QTreeWidgetItem(FTree, {_("PLC")});
    plc->setData(0, Qt::UserRole, 2);
    const std::pair<const char *, int> children[] = {{N_("Plc Info."), 3},      {N_("CPU Firmware"), 4},
                                                     {N_("Slave Firmware"), 5}, {N_("Date/Time"), 7},
                                                     {N_("Memory Dump"), 6},    {N_("Pre-Compiled Bin"), 9}};
    for (const auto &child : children)
        (new QTreeWidgetItem(plc, {_(child.first)}))->setData(0, Qt::UserRole, child.second);
    plc->setExpanded(true);
    // Both signals are needed: currentItemChanged covers the keyboard and selection by code,
    // itemClicked a click on the node that is already current. A click on another node sends both,
    // and the second call just sets the same page again.
    connect(FTree, &QTreeWidget::itemClicked, this, &TFrmPlcTools::TreeClicked);
    connect(FTree, &QTreeWidget::currentItemChanged, this, &TFrmPlcTools::TreeClicked);
    // Comes after the connections, so this selection opens page 1 and sets the first heading.
    FTree->setCurrentItem(comm);
}

void TFrmPlcTools::TreeClicked(QTreeWidgetItem *item)
{
    // currentItemChanged passes null when no node is current any more; the page shown then stays.
    if (item)
        ShowPage(item->data(0, Qt::UserRole).toInt());
}

void TFrmPlcTools::ShowPage(int page)
{
    FActivePage = page;
    FHeading->setText(PageHeading(page));
    // The blank page is chosen first and stays if no sheet has the number. For page 2 the heading
    // reads PLC above an empty area.
    FPages->setCurrentIndex(0);
    for (const auto &sheet : FSheets)
        if (sheet.first == page)
            FPages->setCurrentWidget(sheet.second);
}

QString TFrmPlcTools::Heading() const
{
    return FHeading->text();
}

QString TFrmPlcTools::StatusLine() const
{
    return FStatusLine->text();
}

QWidget *TFrmPlcTools::BuildCommPage()
{
    // The order is fixed: ReadControls takes index 1 as TCP/IP, and WriteControls uses the numeric
    // value of settings.Type as the index.
    FType = List({_("Serial"), _("TCP/IP")}, "Type");
    FNetId = Field("NetId");
    FCommPort = List(FPortNames, "CommPort");
    FBaud = List(TPlcToolsSettings::BaudRates(), "Baud");
    QStringList parities;
    // Only the shown text is translated. The settings hold the index, so the order must stay that
    // of Parities() and a change of language does not alter the choice.
    for (const QString &parity : TPlcToolsSettings::Parities())
        parities << _(parity);
    FParity = List(parities, "Parity");
    FDataBits = List(TPlcToolsSettings::DataBitsList(), "DataBits");
    FStopBits = List(TPlcToolsSettings::StopBitsList(), "StopBits");
    FSerialTimeout = Field("SerialTimeout");
    FIp = Field("Ip");
    FPort = Field("Port");
    FTcpTimeout = Field("TcpTimeout");
    auto *top = new QFormLayout;
    top->addRow(_("Interface Type"), FType);
    top->addRow(_("Net Id"), FNetId);
    auto *serial = new QFormLayout;
    serial->addRow(_("Comm port"), FCommPort);
    serial->addRow(_("Baud Rate"), FBaud);
    serial->addRow(_("Parity"), FParity);
    serial->addRow(_("Data Bits"), FDataBits);
    serial->addRow(_("Stop Bits"), FStopBits);
    serial->addRow(_("Timeout(ms)"), FSerialTimeout);
    auto *tcp = new QFormLayout;
    tcp->addRow(_("IP"), FIp);
    tcp->addRow(_("Port"), FPort);
    tcp->addRow(_("Timeout(ms)"), FTcpTimeout);
    auto *groups = new QHBoxLayout;
    groups->addWidget(Sheet(_("Serial"), serial));
    groups->addWidget(Sheet(_("TCP/IP"), tcp), 0, Qt::AlignTop);
    QPushButton *test = Button(_("Test"), "Test");
    QPushButton *defaults = Button(_("Set All Defaults"), "SetAllDefaults");
    connect(test, &QPushButton::clicked, this, &TFrmPlcTools::TestClick);
    connect(defaults, &QPushButton::clicked, this, &TFrmPlcTools::SetAllDefaults);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(test);
    buttons->addWidget(defaults);
    buttons->addStretch();
    auto *page = new QVBoxLayout;
    page->addLayout(top);
    page->addLayout(groups);
    page->addLayout(buttons);
    page->addStretch();
    // Connected only after the lists are filled: adding the first item changes the index, and
    // RefreshStatusLine would then write to a status label that the constructor has not created
    // yet.
    for (QComboBox *list : {FType, FCommPort, FBaud, FParity, FDataBits, FStopBits})
        connect(list, &QComboBox::currentIndexChanged, this, &TFrmPlcTools::RefreshStatusLine);
    for (QLineEdit *field : {FNetId, FSerialTimeout, FIp, FPort})
        connect(field, &QLineEdit::textChanged, this, &TFrmPlcTools::RefreshStatusLine);
    return Sheet(_("Communication Interface"), page);
}

QWidget *TFrmPlcTools::BuildInfoPage()
{
    QPushButton *read = Button(_("Read Info."), "ReadInfo");
    connect(read, &QPushButton::clicked, this, &TFrmPlcTools::ReadInfoClick);
    auto *form = new QFormLayout;
    // The order of these rows is the order of FInfo, and ShowInformation fills FInfo by position.
    // A row added or moved here needs the same change in the texts there.
    const std::pair<const char *, const char *> rows[] = {{N_("Status"), "InfoStatus"},
                                                          {N_("SPI Version"), "InfoSpi"},
                                                          {N_("Firmware Version"), "InfoFirmware"},
                                                          {N_("Project Name"), "InfoProject"},
                                                          {N_("Project Checksum"), "InfoChecksum"},
                                                          {N_("Silicon Version"), "InfoSilicon"}};
    for (const auto &row : rows) {
        FInfo.push_back(Value(row.second));
        form->addRow(_(row.first), FInfo.back());
    }
    FFiles = new QTreeWidget;
    FFiles->setObjectName(QStringLiteral("Files"));
    FFiles->setRootIsDecorated(false);
    FFiles->setHeaderLabels({_("File"), _("Size (bytes)")});
    FFiles->header()->setSectionResizeMode(QHeaderView::Stretch);
    auto *page = new QVBoxLayout;
    page->addWidget(read, 0, Qt::AlignLeft);
    page->addLayout(form);
    page->addWidget(FFiles, 1);
    return Sheet(_("PLC Information"), page);
}

QWidget *TFrmPlcTools::BuildDateTimePage()
{
    FPcTime = Value("PcTime");
    FPlcTime = Value("PlcTime");
    QPushButton *synchronize = Button(_("Synchronize"), "Synchronize");
    QPushButton *read = Button(_("Read"), "ReadDateTime");
    connect(synchronize, &QPushButton::clicked, this, &TFrmPlcTools::SynchronizeClick);
    connect(read, &QPushButton::clicked, this, &TFrmPlcTools::ReadDateTimeClick);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(_("Actual PC Date/Time")), 0, 0);
    grid->addWidget(FPcTime, 0, 1);
    grid->addWidget(synchronize, 0, 2);
    grid->addWidget(new QLabel(_("Actual PLC Date/Time")), 1, 0);
    grid->addWidget(FPlcTime, 1, 1);
    grid->addWidget(read, 1, 2);
    grid->setColumnStretch(1, 1);
    // The empty third row takes the spare height, which keeps the two lines of times together at
    // the top.
    grid->setRowStretch(2, 1);
    return Sheet(_("Set Date and Time"), grid);
}

QWidget *TFrmPlcTools::BuildMemoryPage()
{
    FDumpFile = Field("DumpFile");
    QPushButton *browseDump = BrowseButton("BrowseDump");
    QPushButton *generate = Button(_("Generate file name"), "GenerateFileName");
    QPushButton *dump = Button(_("Dump"), "Dump");
    FDumpCancel = Button(_("Cancel"), "DumpCancel");
    connect(browseDump, &QPushButton::clicked, this, [this] { BrowseDump(FDumpFile); });
    // The name is built from the time of the click, so each click can give a new one. It only
    // fills the field; no file is touched until Dump is pressed.
    connect(generate, &QPushButton::clicked, this,
            [this] { FDumpFile->setText(TPlcTools::DumpFileName(FSettingsFolder, QDateTime::currentDateTime())); });
    connect(dump, &QPushButton::clicked, this, &TFrmPlcTools::DumpClick);
    auto *dumpButtons = new QHBoxLayout;
    for (QPushButton *button : {generate, dump, FDumpCancel})
        dumpButtons->addWidget(button);
    dumpButtons->addStretch();
    auto *dumpBox = new QVBoxLayout;
    dumpBox->addLayout(FileLine(FDumpFile, browseDump));
    dumpBox->addLayout(dumpButtons);
    FSendFile = Field("SendFile");
    QPushButton *browseSend = BrowseButton("BrowseSend");
    QPushButton *send = Button(_("Send"), "Send");
    FSendCancel = Button(_("Cancel"), "SendCancel");
    connect(browseSend, &QPushButton::clicked, this, [this] { BrowseDump(FSendFile); });
    connect(send, &QPushButton::clicked, this, &TFrmPlcTools::SendRamClick);
    auto *sendButtons = new QHBoxLayout;
    sendButtons->addWidget(send);
    sendButtons->addWidget(FSendCancel);
    sendButtons->addStretch();
    auto *sendBox = new QVBoxLayout;
    sendBox->addLayout(FileLine(FSendFile, browseSend));
    sendBox->addLayout(sendButtons);
    // Both start disabled, as there is nothing to cancel yet. SetBusy enables the one that belongs
    // to the running operation. They share one action because FWorker runs a single operation at a
    // time.
    for (QPushButton *cancel : {FDumpCancel, FSendCancel}) {
        cancel->setEnabled(false);
        connect(cancel, &QPushButton::clicked, this, [this] { FWorker.Cancel(); });
    }
    FMemoryProgress = Bar();
    FMemoryCounter = Value("BytesTransfered");
    auto *counter = new QHBoxLayout;
    counter->addWidget(new QLabel(_("Bytes transfered:")));
    counter->addWidget(FMemoryCounter, 1);
    auto *page = new QVBoxLayout;
    page->addWidget(Sheet(_("Dump"), dumpBox));
    page->addWidget(Sheet(_("Get file on disk and send to PLC memory"), sendBox));
    page->addWidget(FMemoryProgress);
    page->addLayout(counter);
    page->addStretch();
    return Sheet(_("Memory Inspector"), page);
}

QWidget *TFrmPlcTools::BuildImagePage()
{
    FImageFile = Field("ImageFile");
    QPushButton *browse = BrowseButton("BrowseImage");
    QPushButton *send = Button(_("Send"), "SendImage");
    connect(browse, &QPushButton::clicked, this, &TFrmPlcTools::BrowseImage);
    connect(send, &QPushButton::clicked, this, &TFrmPlcTools::SendImageClick);
    FImageProgress = Bar();
    auto *page = new QVBoxLayout;
    page->addLayout(FileLine(FImageFile, browse));
    page->addWidget(FImageProgress);
    page->addWidget(send, 0, Qt::AlignLeft);
    page->addStretch();
    return Sheet(_("Send Pre-Compiled Project to PLC"), page);
}

QWidget *TFrmPlcTools::BuildCpuFirmwarePage()
{
    auto *page = new QVBoxLayout;
    for (const char *step : {N_("1)  Load firmware file"), N_("2)  Be sure to be connected to RS-232 PLC port"),
                             N_("3)  Keep PLC in PROG position"), N_("4)  Press 'Write Firmware'")})
        page->addWidget(new QLabel(_(step)));
    FFirmwareFile = Field("FirmwareFile");
    // Typing is barred because the path belongs with the version and date beside it;
    // ChooseFirmware sets all three from one selection.
    FFirmwareFile->setReadOnly(true);
    QPushButton *choose = BrowseButton("ChooseFirmware");
    connect(choose, &QPushButton::clicked, this, &TFrmPlcTools::ChooseFirmware);
    connect(FFirmwareFile, &QLineEdit::textChanged, this, &TFrmPlcTools::RefreshWriteFirmware);
    page->addLayout(FileLine(FFirmwareFile, choose));
    FFirmwareVersion = Value("FirmwareVersion");
    FFirmwareDate = Value("FirmwareDate");
    FFirmwareSize = Value("FirmwareSize");
    FFirmwareCrc = Value("FirmwareCrc");
    auto *form = new QFormLayout;
    form->addRow(_("Version"), FFirmwareVersion);
    form->addRow(_("Date"), FFirmwareDate);
    form->addRow(_("Size (bytes)"), FFirmwareSize);
    form->addRow(_("Checksum"), FFirmwareCrc);
    page->addLayout(form);
    FCpuProgress = Bar();
    page->addWidget(FCpuProgress);
    FCpuStatus = Value("CpuStatus");
    FCpuStatus->setText(_("Select a firmware file to write to PLC."));
    page->addWidget(FCpuStatus);
    FWriteFirmware = Button(_("Write Firmware"), "WriteFirmware");
    connect(FWriteFirmware, &QPushButton::clicked, this, &TFrmPlcTools::WriteFirmwareClick);
    page->addWidget(FWriteFirmware, 0, Qt::AlignLeft);
    page->addStretch();
    // Called only now that the button exists. With the file field still empty it leaves the button
    // disabled.
    RefreshWriteFirmware();
    return Sheet(_("CPU Firmware"), page);
}

QWidget *TFrmPlcTools::BuildSlaveFirmwarePage()
{
    QPushButton *find = Button(_("Find Slaves"), "FindSlaves");
    connect(find, &QPushButton::clicked, this, &TFrmPlcTools::FindSlavesClick);
    FSlaves = new QListWidget;
    FSlaves->setObjectName(QStringLiteral("Slaves"));
    FSlaveFile = Field("SlaveFile");
    // The path is set by BrowseSlaveFirmware alone, which also computes the checksum shown for it.
    FSlaveFile->setReadOnly(true);
    QPushButton *browse = BrowseButton("BrowseSlaveFirmware");
    connect(browse, &QPushButton::clicked, this, &TFrmPlcTools::BrowseSlaveFirmware);
    FSlaveCrc = Value("SlaveCrc");
    FSlaveProgress = Bar();
    FSlaveStatus = Value("SlaveStatus");
    QPushButton *write = Button(_("Write Firmware"), "WriteSlaveFirmware");
    connect(write, &QPushButton::clicked, this, &TFrmPlcTools::WriteSlaveFirmwareClick);
    auto *form = new QFormLayout;
    form->addRow(_("Checksum"), FSlaveCrc);
    auto *page = new QVBoxLayout;
    page->addWidget(find, 0, Qt::AlignLeft);
    page->addWidget(FSlaves, 1);
    page->addLayout(FileLine(FSlaveFile, browse));
    page->addLayout(form);
    page->addWidget(FSlaveProgress);
    page->addWidget(FSlaveStatus);
    page->addWidget(write, 0, Qt::AlignLeft);
    return Sheet(_("Slave Firmware"), page);
}

// --- settings ---

void TFrmPlcTools::LoadCommSettings()
{
    TPlcToolsSettings settings(FPortNames);
    // A window that does not belong to the current controller, or finds none open, passes null to
    // Load in place of an interface.
    TController *controller = FOwner == soCurrentController ? CurrentController() : nullptr;
    settings.Load(TIniFile(FConfigFile), controller ? controller->CommInterface() : nullptr);
    WriteControls(settings);
}

// Runs when the dialog is left. A file that cannot be written is reported but stops nothing: the
// settings are still copied into the current controller, if the window belongs to it, and the
// inspector still shows the new properties.
void TFrmPlcTools::SaveCommSettings()
{
    const TPlcToolsSettings settings = ReadControls();
    TIniFile ini(FConfigFile);
    settings.Save(ini);
    // RefusedWarning is asked only after a successful save, so the user gets at most one message
    // about the file.
    if (!ini.Save())
        ShowMessage(_("Cannot create file %1").arg(FConfigFile));
    else if (const QString refused = ini.RefusedWarning(); !refused.isEmpty())
        ShowMessage(refused);
    if (TController *controller = FOwner == soCurrentController ? CurrentController() : nullptr)
        CopyIntoController(settings, *controller);
    if (Inspector())
        Inspector()->RefreshProperties();
}

// The controller's downloads follow the window's connection from now on:
// the user is told when that moves them elsewhere.
void TFrmPlcTools::CopyIntoController(const TPlcToolsSettings &settings, TController &controller)
{
    // Asks the controller for its interface on each call, because CopyInto may give it another
    // one. Without an interface the text is empty, so a controller that gets its first one also
    // counts as changed.
    const auto destination = [&controller] {
        return controller.CommInterface() ? CommInterfaceSectionText(*controller.CommInterface()) : QString();
    };
    const QString before = destination();
    settings.CopyInto(controller);
    const QString after = destination();
    // The texts are compared, not the settings, so a difference that the section text does not
    // show brings no message. simplified() turns line breaks and runs of blanks into single
    // blanks, which puts the section on one line of the message.
    if (after != before)
        ShowMessage(Format(_("The communication interface of controller %s is now %s: its downloads and its "
                             "online sessions go there."),
                           {controller.Name(), after.simplified()}));
}

// Takes a snapshot of the controls without checking it. Lists are stored as positions, -1 when
// nothing is selected, and the fields as the text typed, so an unfinished number gets through as
// it stands.
TPlcToolsSettings TFrmPlcTools::ReadControls() const
{
    TPlcToolsSettings settings(FPortNames);
    settings.Type = FType->currentIndex() == 1 ? TPlcToolsSettings::tTcp : TPlcToolsSettings::tSerial;
    settings.NetId = FNetId->text();
    settings.CommPort = FCommPort->currentIndex();
    settings.Baud = FBaud->currentIndex();
    settings.Parity = FParity->currentIndex();
    settings.DataBits = FDataBits->currentIndex();
    settings.StopBits = FStopBits->currentIndex();
    settings.SerialTimeout = FSerialTimeout->text();
    settings.Ip = FIp->text();
    settings.Port = FPort->text();
    settings.TcpTimeout = FTcpTimeout->text();
    return settings;
}

// The counterpart of ReadControls; a setting added to one belongs in the other too. A position
// outside a list clears its selection. Changes to connected controls rewrite the status line on
// the way, so it is built several times during one call.
void TFrmPlcTools::WriteControls(const TPlcToolsSettings &settings)
{
    FType->setCurrentIndex(int(settings.Type));
    FNetId->setText(settings.NetId);
    FCommPort->setCurrentIndex(settings.CommPort);
    FBaud->setCurrentIndex(settings.Baud);
    FParity->setCurrentIndex(settings.Parity);
    FDataBits->setCurrentIndex(settings.DataBits);
    FStopBits->setCurrentIndex(settings.StopBits);
    FSerialTimeout->setText(settings.SerialTimeout);
    FIp->setText(settings.Ip);
    FPort->setText(settings.Port);
    FTcpTimeout->setText(settings.TcpTimeout);
}

void TFrmPlcTools::RefreshStatusLine()
{
    FStatusLine->setText(ReadControls().StatusText());
}

// Starts from the controls, so a setting that the defaults leave alone keeps what the user
// entered. Only the controls change here; file and controller follow when the dialog is left.
void TFrmPlcTools::SetAllDefaults()
{
    TPlcToolsSettings settings = ReadControls();
    settings.SetAllDefaults();
    WriteControls(settings);
}

// --- running operations ---

void TFrmPlcTools::Run(QPushButton *button, QPushButton *cancel, std::function<void()> work,
                       std::function<void()> ended)
{
    // One operation at a time: a second start is dropped without a message, and neither its work
    // nor its ended function is called.
    if (FWorker.Running())
        return;
    // Read anew at each start, so an operation uses the connection as shown, even before it has
    // been saved.
    FTools.SetSettings(ReadControls());
    SetBusy(true, button, cancel);
    // The end function has a fixed order: release the window, show the results, then report an
    // error. The ended function also runs after a failure, so it must cope with results that were
    // never filled in.
    FWorker.Start(std::move(work), [this, button, cancel, ended = std::move(ended)](std::exception_ptr error) {
        // Comes first because an ended function may open a dialog of its own or close this one,
        // which done() refuses while mayClose is false.
        SetBusy(false, button, cancel);
        if (ended)
            ended();
        // A file that does not convert or cannot be read: shown as the
        // failure it is; anything else is reported as a crash.
        if (error)
            HandleUncaughtException(error);
    });
}

void TFrmPlcTools::SetBusy(bool busy, QPushButton *button, QPushButton *cancel)
{
    // Set before anything else, since RefreshWriteFirmware below reads it to decide on its button.
    mayClose = !busy;
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
    FTree->setEnabled(!busy);
    FOk->setEnabled(!busy);
    // Finds the push buttons of all sheets, not just the visible one. That includes both Cancel
    // buttons, which the lines below have to correct.
    for (QPushButton *command : FPages->findChildren<QPushButton *>())
        command->setEnabled(!busy);
    // The two firmware file fields are left out on purpose: they are read-only at all times, and
    // the end of an operation would open them for typing.
    for (QLineEdit *field : {FDumpFile, FSendFile, FImageFile})
        field->setReadOnly(busy);
    // At most one Cancel button is on, and only during an operation that passes it. A dump passes
    // FDumpCancel, so FSendCancel stays off meanwhile; after the end both are off.
    FDumpCancel->setEnabled(false);
    FSendCancel->setEnabled(false);
    if (cancel)
        cancel->setEnabled(busy);
    if (button)
        button->setEnabled(!busy);
    // The loop above has enabled Write Firmware whether or not a file is chosen, so its own
    // condition is applied again.
    if (!busy)
        RefreshWriteFirmware();
}

void TFrmPlcTools::ShowMessage(const QString &message)
{
    Dialogs().ShowMessage(message);
}

// Only Yes confirms; No or closing the question gives false.
bool TFrmPlcTools::Confirm(const QString &question)
{
    return TranslatedMessageDlg(question, TMsgDlgType::mtConfirmation, mbYes | mbNo) == TModalResult::mrYes;
}

void TFrmPlcTools::ShowProgress(qint64 position, qint64 maximum, qint64 bytes)
{
    // No target yet: until a command with a bar has run, reports are dropped.
    if (!FProgress)
        return;
    // A range from 0 to 0 would turn the bar into a moving busy display, so a maximum of 0 becomes
    // 1. The position is held within 0 and the maximum: 120 of 100 shows as 100.
    FProgress->setRange(0, int(qMax<qint64>(maximum, 1)));
    FProgress->setValue(int(qBound<qint64>(0, position, maximum)));
    if (FCounter)
        FCounter->setText(QString::number(bytes));
}

void TFrmPlcTools::ShowStatus(const QString &text)
{
    // Null until a firmware command has named its label; texts before that are dropped.
    if (FFirmwareStatus)
        FFirmwareStatus->setText(text);
}

// OK, Escape and the close button all end here, so the settings are saved whatever the result.
// While an operation runs the call does nothing and the dialog stays open.
void TFrmPlcTools::done(int result)
{
    if (!mayClose)
        return;
    Timer1.stop();
    SaveCommSettings();
    QDialog::done(result);
}

void TFrmPlcTools::closeEvent(QCloseEvent *event)
{
    // Refuses the close button during an operation. Otherwise QDialog turns the event into
    // reject(), which leads to done() and the saving there.
    if (!mayClose) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// --- commands ---

void TFrmPlcTools::TestClick()
{
    // sender() is known only while the slot runs, so the button is fetched here and handed on. In
    // a direct call it is null, which Run accepts as no button.
    auto *button = qobject_cast<QPushButton *>(sender());
    Run(button, nullptr, [this] { FTools.Test(); });
}

void TFrmPlcTools::ReadInfoClick()
{
    // Shared by both functions below, because this method returns before they are finished with
    // it. The work fills the object and the ended function shows it.
    auto information = std::make_shared<TPlcInformation>();
    Run(
        nullptr, nullptr, [this, information] { FTools.ReadInformation(*information); },
        [this, information] { ShowInformation(*information); });
}

void TFrmPlcTools::ShowInformation(const TPlcInformation &information)
{
    FFiles->clear();
    // Either version text counts as proof of a reply. Without one, status, checksum and silicon
    // stay blank instead of showing texts made from an object that was never filled.
    const bool read = !information.SpiVersion.isEmpty() || !information.FirmwareVersion.isEmpty();
    const QString texts[] = {read ? information.StatusText() : QString(),
                             information.SpiVersion,
                             information.FirmwareVersion,
                             information.ProjectName,
                             read ? information.ChecksumText() : QString(),
                             read ? information.SiliconText() : QString()};
    // By position: texts[3], the project name, goes to the fourth label. There must be at least as
    // many texts as labels.
    for (size_t i = 0; i < FInfo.size(); ++i)
        FInfo[i]->setText(texts[i]);
    for (const TRemoteFileDescriptor &file : information.Files)
        new QTreeWidgetItem(FFiles, {TPlcInformation::FileKindText(file.status), QString::number(file.dataSize)});
}

void TFrmPlcTools::Timer1Timer()
{
    FPcTime->setText(QDateTime::currentDateTime().toString(QLatin1String(DateTimeFormat)));
}

void TFrmPlcTools::SynchronizeClick()
{
    // The time is taken when the work runs, not when the button is clicked, so a delay in between
    // does not go into the PLC's clock.
    Run(nullptr, nullptr, [this] { FTools.Synchronize(QDateTime::currentDateTime()); });
}

void TFrmPlcTools::ReadDateTimeClick()
{
    auto time = std::make_shared<QDateTime>();
    Run(
        nullptr, nullptr, [this, time] { FTools.ReadDateTime(*time); },
        [this, time] {
            // A new QDateTime is invalid, so a read that fails before setting it clears the field
            // instead of leaving an older time.
            FPlcTime->setText(time->isValid() ? time->toString(QLatin1String(DateTimeFormat)) : QString());
        });
}

void TFrmPlcTools::BrowseDump(QLineEdit *field)
{
    // The name goes in as the place to start and comes back as the choice. An empty field starts
    // in the dump folder; a cancelled dialog leaves the field as it was.
    QString fileName = field->text().isEmpty() ? FSettingsFolder + QStringLiteral("/dump/") : field->text();
    if (Dialogs().OpenFileName(QString(), _("Memory Dump File (*.dmp)|*.dmp"), QStringLiteral("dmp"), fileName))
        field->setText(fileName);
}

void TFrmPlcTools::DumpClick()
{
    FProgress = FMemoryProgress;
    FCounter = FMemoryCounter;
    // The work gets its own copy of the name, so it does not read the field. Afterwards the field
    // is set from that copy and shows the name as Dump left it.
    auto fileName = std::make_shared<QString>(FDumpFile->text());
    Run(
        qobject_cast<QPushButton *>(sender()), FDumpCancel, [this, fileName] { FTools.Dump(*fileName); },
        [this, fileName] { FDumpFile->setText(*fileName); });
}

void TFrmPlcTools::SendRamClick()
{
    FProgress = FMemoryProgress;
    FCounter = FMemoryCounter;
    const QString fileName = FSendFile->text();
    Run(qobject_cast<QPushButton *>(sender()), FSendCancel, [this, fileName] { FTools.SendToRam(fileName); });
}

void TFrmPlcTools::BrowseImage()
{
    QString fileName = FImageFile->text().isEmpty() ? FSettingsFolder + QStringLiteral("/dump/") : FImageFile->text();
    if (Dialogs().OpenFileName(QString(), _("Pre-Compiled Bin File (*.image.bin)|*.image.bin"), QStringLiteral("bin"),
                               fileName))
        FImageFile->setText(fileName);
}

void TFrmPlcTools::SendImageClick()
{
    FProgress = FImageProgress;
    // This sheet has no byte counter. Without the reset, a dump made earlier would leave the
    // counter of the memory sheet as the target.
    FCounter = nullptr;
    const QString fileName = FImageFile->text();
    Run(qobject_cast<QPushButton *>(sender()), nullptr, [this, fileName] { FTools.SendImage(fileName); });
}

// Needs an idle window, a chosen file and that file on disk. It is evaluated when the path changes
// and when an operation ends, so a file deleted in between is not noticed until the next of these.
void TFrmPlcTools::RefreshWriteFirmware()
{
    FWriteFirmware->setEnabled(mayClose && !FFirmwareFile->text().isEmpty() &&
                               QFileInfo::exists(FFirmwareFile->text()));
}

// Reads the identity of the connected PLC first and opens the selection window in the ended
// function, so the user picks a file with the present firmware in view. Cancelling the selection
// keeps the earlier file, version and date.
void TFrmPlcTools::ChooseFirmware()
{
    auto identity = std::make_shared<TPlcFirmwareIdentity>();
    Run(
        nullptr, nullptr, [this, identity] { FTools.ReadPlcInfo(*identity); },
        [this, identity] {
            FPlcIdentity = *identity;
            QStringList families;
            if (const TGlobalHardware *catalog = GlobalHardware())
                for (int i = 0; i < catalog->Families.Count(); ++i)
                    if (catalog->Families[i]->GetProperty(QStringLiteral("spiid"), QStringLiteral("00")) ==
                        identity->CpuFamily)
                        families << catalog->Families[i]->Name;
            TFrmSelectFirmware chooser(this);
            chooser.SetActualFirmware(families.isEmpty() ? QStringLiteral("???") : families.join(QLatin1Char('\\')),
                                      identity->Version, identity->FormattedDate,
                                      TFirmwareName::SiliconText(identity->SiliconVersion));
            chooser.SetPlcCpuFamilyVersion(identity->CpuFamily);
            chooser.SetFirmwareDir(FProgramFolder + QStringLiteral("/firmware"));
            if (Dialogs().ExecModal(chooser) != QDialog::Accepted)
                return;
            FSelectedVersion = chooser.SelectedVersion();
            FSelectedDate = chooser.SelectedDate();
            // This change of text runs RefreshWriteFirmware, which enables the button if the file
            // exists.
            FFirmwareFile->setText(chooser.SelectedFileName());
            FFirmwareVersion->setText(FSelectedVersion);
            FFirmwareDate->setText(FSelectedDate);
        });
}

void TFrmPlcTools::WriteFirmwareClick()
{
    FProgress = FCpuProgress;
    FCounter = nullptr;
    FFirmwareStatus = FCpuStatus;
    auto image = std::make_shared<TFirmwareImage>();
    const QString fileName = FFirmwareFile->text();
    // File name, version and date are copied when the work is set up, so they stay a matching set
    // for the whole write.
    Run(
        FWriteFirmware, nullptr,
        [this, image, fileName, version = FFirmwareVersion->text(), date = FFirmwareDate->text()] {
            FTools.WriteCpuFirmware(fileName, version, date, *image);
        },
        [this, image] {
            // Size 0 means that no image was loaded, and both fields are cleared. Otherwise the
            // checksum has at least four digits: 0x3F shows as 003F.
            FFirmwareSize->setText(image->Size ? QString::number(image->Size) : QString());
            FFirmwareCrc->setText(image->Size ? Hex(image->Crc, 4) : QString());
        });
}

void TFrmPlcTools::FindSlavesClick()
{
    // List and entries are cleared together, because a row number is used as an index into
    // FSlaveEntries.
    FSlaves->clear();
    FSlaveEntries.clear();
    auto slaves = std::make_shared<std::vector<TSlaveEntry>>();
    auto closeWindow = std::make_shared<bool>(false);
    // Looked up before the work starts; without a catalog the search gets null. The pointer is not
    // a copy, so the catalog must stay in place until the work has ended.
    const TGlobalHardware *catalog = GlobalHardware();
    const TDevicesProfiles *profiles = catalog ? &catalog->DevicesProfiles : nullptr;
    Run(
        qobject_cast<QPushButton *>(sender()), nullptr,
        [this, slaves, closeWindow, profiles] { FTools.FindSlaves(profiles, *slaves, *closeWindow); },
        [this, slaves, closeWindow] {
            FSlaveEntries = *slaves;
            for (const TSlaveEntry &slave : FSlaveEntries)
                FSlaves->addItem(slave.Text);
            // Queued, so that Run's end function, with its error report, finishes before the
            // window closes. Closing this way saves the settings too.
            if (*closeWindow)
                QMetaObject::invokeMethod(
                    this, [this] { reject(); }, Qt::QueuedConnection);
        });
}

void TFrmPlcTools::BrowseSlaveFirmware()
{
    QString fileName = FProgramFolder + QStringLiteral("/firmware/");
    if (!Dialogs().OpenFileName(QString(), _("Binary Firmware File (*.bin)|*.bin"), QStringLiteral("bin"), fileName))
        return;
    FSlaveFile->setText(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // The new path is already shown, so the checksum of the previous file must not stay beside
        // it.
        FSlaveCrc->clear();
        ShowMessage(_("File not found."));
        return;
    }
    // Covers the whole file from its first byte, shown with eight digits for the 32 bits.
    FSlaveCrc->setText(Hex(StreamCRC32(file, 0, file.size(), -1), 8));
}

void TFrmPlcTools::WriteSlaveFirmwareClick()
{
    FProgress = FSlaveProgress;
    FCounter = nullptr;
    FFirmwareStatus = FSlaveStatus;
    const int row = FSlaves->currentRow();
    // With no row selected currentRow() is -1 and the work receives a null entry. A valid row is
    // copied, so the work does not depend on FSlaveEntries, which a new search clears.
    auto slave = row >= 0 && row < int(FSlaveEntries.size()) ? std::make_shared<TSlaveEntry>(FSlaveEntries[size_t(row)])
                                                             : nullptr;
    const TGlobalHardware *catalog = GlobalHardware();
    const TDevicesProfiles *profiles = catalog ? &catalog->DevicesProfiles : nullptr;
    Run(qobject_cast<QPushButton *>(sender()), nullptr, [this, slave, fileName = FSlaveFile->text(), profiles] {
        FTools.WriteSlaveFirmware(slave.get(), fileName, profiles);
    });
}
