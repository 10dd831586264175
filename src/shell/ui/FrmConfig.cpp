/*
 * Lets the user edit the preferences on a stack of pages chosen from a tree. The constructor
 * builds the pages, loads the running settings into FWorking, shows them in the controls and then
 * gives every text its language. Colours are edited in FWorking itself, while the other shown
 * values live in their controls until Values() gathers both. OK passes that result to Save(),
 * which gets the running settings and the config file; Cancel drops it. A page's number is its
 * index in the stack, its entry in PageTitles and the data of its tree nodes, so the three must
 * agree.
 */
#include "shell/ui/FrmConfig.h"

#include "model/app/ScriptTrust.h"
#include "model/settings/ColorNames.h"
#include "model/settings/Folders.h"
#include "model/settings/Settings.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "shell/commands/CatchBoundary.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The tree's width in pixels when its entries fit in it.
constexpr int TreeDefaultWidth = 190;

// The page numbers of the tree: a node shows the page whose number it
// carries ("Compiler" shows the empty "Editor Options" page).
struct TMenuNode {
    // The untranslated text; MountMenu() translates it each time it builds the tree.
    const char *Text;
    int Page;
    std::vector<TMenuNode> Children;
};

const std::vector<TMenuNode> &MenuNodes()
{
    static const std::vector<TMenuNode> nodes = {
        {N_("Environment Options"), 1, {{N_("Colors"), 6, {}}, {N_("Backup"), 8, {}}}},
        {N_("Editor Options"), 2, {{N_("Ladder"), 3, {}}, {N_("Supervision"), 4, {}}, {N_("Simulator"), 5, {}}}},
        {N_("Compiler"), 2, {{N_("Warning Options"), 7, {}}}},
    };
    return nodes;
}

// Indexed by page number, not by the tree's order: "Backup" is page 8 although it stands in the
// first branch. Entry 0 is empty because ActivateMenu() refuses page 0.
const char *const PageTitles[] = {"",           N_("Environment Options"), N_("Editor Options"),
                                  N_("Ladder"), N_("Supervision"),         N_("Simulator"),
                                  N_("Colors"), N_("Warning Options"),     N_("Backup")};

// Paints the button in the colour and writes the colour's name on it, in white on dark colours and
// black on light ones. For #000080 the lightness is 64, below 128, so the text is white.
void SetSwatch(QPushButton *button, TColor color)
{
    const QColor c = ToQColor(color);
    button->setText(ColorDisplayName(color));
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; }")
                              .arg(c.name(), c.lightness() < 128 ? QStringLiteral("white") : QStringLiteral("black")));
}

// TColor holds red in the lowest byte, the reverse of the usual RGB order: red 0x12, green 0x34
// and blue 0x56 give 0x563412.
TColor FromQColor(const QColor &color)
{
    return TColor(color.red()) | TColor(color.green()) << 8 | TColor(color.blue()) << 16;
}

} // namespace

TFrmConfig::TFrmConfig(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmConfig"));
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setFixedWidth(TreeDefaultWidth);
    PageView1 = new QStackedWidget(this);
    FPageTitle = new QLabel(this);
    QFont bold = FPageTitle->font();
    bold.setBold(true);
    FPageTitle->setFont(bold);
    // Pages must be added in ascending order from 0, so that a page's number equals its index in
    // the stack. The Build methods below fetch their page by that index.
    for (int page = 0; page <= 8; ++page)
        AddPage(page);
    BuildEnvironmentPage();
    BuildLadderPage();
    BuildSupervisionPage();
    BuildSimulatorPage();
    BuildColorsPage();
    BuildWarningsPage();
    BuildBackupPage();
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1->setDefault(true);
    auto *right = new QVBoxLayout;
    right->addWidget(FPageTitle);
    right->addWidget(PageView1, 1);
    auto *top = new QHBoxLayout;
    top->addWidget(TreeView1);
    top->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TFrmConfig::OkClick);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // The signal carries a null item when no node is current any more; the page shown then stays.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            ActivateMenu(item->data(0, Qt::UserRole).toInt());
    });
    // FWorking must be filled before ShowConfig(), which draws the colour swatch from FWorking and
    // not from its argument.
    FWorking = TPreferences::FromSettings(Settings());
    ShowConfig(FWorking);
    MountMenu();
    // Gives the widgets their first texts, so it has to come after all of them exist. The stack
    // still stands at page 0 here, which ActivateMenu() ignores, so page 1 is opened by the next
    // call.
    Retranslate();
    ActivateMenu(1);
    resize(640, 420);
}

// Gives the page a QVBoxLayout, which the Build methods rely on when they cast the page's layout
// without a check. A page built with another kind of layout would break those casts.
QWidget *TFrmConfig::AddPage(int number)
{
    auto *page = new QWidget(PageView1);
    page->setObjectName(QStringLiteral("Page%1").arg(number));
    new QVBoxLayout(page);
    PageView1->addWidget(page);
    return page;
}

void TFrmConfig::BuildEnvironmentPage()
{
    auto *layout = static_cast<QVBoxLayout *>(PageView1->widget(1)->layout());
    auto *folderLabel = new QLabel;
    // Translated() only records the text; the label stays blank until Retranslate() runs at the
    // end of the constructor. The record keeps a plain pointer, so the widget must live as long as
    // the dialog.
    Translated(folderLabel, N_("Default projects folder"));
    Edit1 = new QLineEdit;
    SpeedButton1 = new QPushButton(QStringLiteral("..."));
    SpeedButton1->setFixedWidth(32);
    auto *row = new QHBoxLayout;
    row->addWidget(Edit1, 1);
    row->addWidget(SpeedButton1);
    auto *optionsLabel = new QLabel;
    Translated(optionsLabel, N_("Additional Options"));
    Edit4 = new QLineEdit;
    // The options are typed in lower case.
    connect(Edit4, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (text != text.toLower()) {
            // setText() puts the cursor at the end, which would disturb typing in the middle of
            // the text, so its position is restored. It does not emit textEdited, so this handler
            // does not call itself.
            const int cursor = Edit4->cursorPosition();
            Edit4->setText(text.toLower());
            Edit4->setCursorPosition(cursor);
        }
    });
    layout->addWidget(folderLabel);
    layout->addLayout(row);
    layout->addWidget(optionsLabel);
    layout->addWidget(Edit4);
    layout->addStretch();
    connect(SpeedButton1, &QPushButton::clicked, this, [this] {
        // Holds the current folder as the dialog's starting point and receives the chosen one. The
        // edit shows native separators, while the settings hold "/".
        QString folder = QDir::fromNativeSeparators(Edit1->text());
        if (Dialogs().ChooseFolder(_("Default folder project"), folder))
            Edit1->setText(QDir::toNativeSeparators(folder));
    });
}

void TFrmConfig::BuildLadderPage()
{
    auto *layout = static_cast<QVBoxLayout *>(PageView1->widget(3)->layout());
    // Builds one titled set of radio buttons and collects them in `buttons`. A button's position
    // there is the number stored in the preferences, so the items' order must not change: "Auto
    // change text to global address" is 1. Each set has its own box as parent, which lets Qt keep
    // the two choices independent.
    const auto group = [this, layout](const char *title, std::initializer_list<const char *> items,
                                      std::vector<QRadioButton *> &buttons) {
        auto *box = new QGroupBox;
        auto *label = new QLabel;
        Translated(label, title);
        auto *inner = new QVBoxLayout(box);
        for (const char *item : items) {
            auto *button = new QRadioButton;
            inner->addWidget(button);
            buttons.push_back(button);
            Translated(button, item);
        }
        layout->addWidget(label);
        layout->addWidget(box);
    };
    group(N_("When typing a variable/parameter"),
          {N_("Keep typed text"), N_("Auto change text to global address"), N_("Auto change text to variable name")},
          RadioGroup1);
    group(N_("Default Function Block Enabling "), {N_("Use EN/ENO"), N_("Don't use EN/ENO")}, RadioGroup2);
    layout->addStretch();
}

void TFrmConfig::BuildSupervisionPage()
{
    auto *layout = static_cast<QVBoxLayout *>(PageView1->widget(4)->layout());
    auto *label = new QLabel;
    Translated(label, N_("Supervision Delay:"));
    Edit2 = new QLineEdit;
    Edit2->setMaximumWidth(80);
    auto *unit = new QLabel(QStringLiteral("ms"));
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(Edit2);
    row->addWidget(unit);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
}

void TFrmConfig::BuildSimulatorPage()
{
    auto *layout = static_cast<QVBoxLayout *>(PageView1->widget(5)->layout());
    auto *label = new QLabel;
    Translated(label, N_("TCP Port"));
    Edit3 = new QLineEdit;
    Edit3->setMaximumWidth(80);
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(Edit3);
    row->addStretch();
    auto *note = new QLabel;
    note->setWordWrap(true);
    Translated(note, N_("Default TCP Port to communicate with simulator is 9002. Change this value if this "
                        "port is already in use by another process."));
    layout->addLayout(row);
    layout->addWidget(note);
    // The answers about projects' simulator scripts live beside config.ini:
    // forgetting them makes every project ask again.
    ForgetScripts = new QPushButton;
    ForgetScripts->setObjectName(QStringLiteral("ForgetScriptTrust"));
    Translated(ForgetScripts, N_("Forget Answers About Simulator Scripts"));
    // There is something to forget only while the file exists.
    ForgetScripts->setEnabled(QFile::exists(TScriptTrust::FileName()));
    connect(ForgetScripts, &QPushButton::clicked, this, [this] {
        // A failed deletion throws before the button is disabled, so it can be pressed again.
        Guarded([this] {
            if (!TScriptTrust::ForgetAll())
                throw K7Exception(
                    Format(_("Cannot delete the file %s"), {QDir::toNativeSeparators(TScriptTrust::FileName())}));
            ForgetScripts->setEnabled(false);
        });
    });
    layout->addWidget(ForgetScripts, 0, Qt::AlignLeft);
    layout->addStretch();
}

void TFrmConfig::BuildColorsPage()
{
    auto *layout = static_cast<QVBoxLayout *>(PageView1->widget(6)->layout());
    ComboBox3 = new QComboBox;
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    // One blank entry for each colour element; Retranslate() fills in the names. An entry's index
    // is also the element's index in FWorking.Colors, so the list must keep the order of
    // ColorElements().
    for (size_t i = 0; i < TPreferences::ColorElements().size(); ++i)
        ComboBox3->addItem(QString());
    ColorBox1 = new QPushButton;
    ColorBox1->setObjectName(QStringLiteral("ColorBox1"));
    ButtonDefaultColors = new QPushButton;
    auto *elementLabel = new QLabel;
    Translated(elementLabel, N_("Element"));
    auto *colorLabel = new QLabel;
    Translated(colorLabel, N_("Color"));
    auto *grid = new QGridLayout;
    grid->addWidget(elementLabel, 0, 0);
    grid->addWidget(ComboBox3, 0, 1);
    grid->addWidget(colorLabel, 1, 0);
    grid->addWidget(ColorBox1, 1, 1);
    grid->addWidget(ButtonDefaultColors, 2, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch();
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, &TFrmConfig::ShowElementColor);
    connect(ColorBox1, &QPushButton::clicked, this, &TFrmConfig::ChooseColor);
    connect(ButtonDefaultColors, &QPushButton::clicked, this, &TFrmConfig::ButtonDefaultColorsClick);
}

void TFrmConfig::BuildWarningsPage()
{
    auto *layout = static_cast<QVBoxLayout *>(PageView1->widget(7)->layout());
    CheckBox1 = new QCheckBox;
    CheckBox5 = new QCheckBox;
    layout->addWidget(CheckBox1);
    layout->addWidget(CheckBox5);
    layout->addStretch();
}

void TFrmConfig::BuildBackupPage()
{
    auto *layout = static_cast<QVBoxLayout *>(PageView1->widget(8)->layout());
    CheckBox2 = new QCheckBox;
    ComboBox1 = new QComboBox;
    // The entries' texts are the values themselves: ShowConfig() finds the stored quantity by its
    // text and Values() returns the selected text. The interval box below works the same way.
    for (int i = 1; i <= 10; ++i)
        ComboBox1->addItem(QString::number(i));
    CheckBox3 = new QCheckBox;
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    ComboBox2 = new QComboBox;
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    for (const char *minutes : {"10", "20", "30"})
        ComboBox2->addItem(QLatin1String(minutes));
    CheckBox4 = new QCheckBox;
    auto *quantity = new QLabel;
    Translated(quantity, N_("Cyclic backup files quantity"));
    auto *interval = new QLabel;
    Translated(interval, N_("Time interval (minutes)"));
    auto *grid = new QGridLayout;
    grid->addWidget(CheckBox2, 0, 0, 1, 2);
    grid->addWidget(quantity, 1, 0);
    grid->addWidget(ComboBox1, 1, 1);
    grid->addWidget(CheckBox3, 2, 0, 1, 2);
    grid->addWidget(interval, 3, 0);
    grid->addWidget(ComboBox2, 3, 1);
    grid->addWidget(CheckBox4, 4, 0, 1, 2);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    layout->addStretch();
    // These connections follow only a change of the check box. ShowConfig() sets the enabled state
    // itself, because a box that already has the wanted state emits nothing.
    connect(CheckBox2, &QCheckBox::toggled, ComboBox1, &QWidget::setEnabled);
    connect(CheckBox3, &QCheckBox::toggled, ComboBox2, &QWidget::setEnabled);
}

// Rebuilds the whole tree in the current language. The new nodes carry their page number as data,
// but none is selected, so the caller has to see to the page and its title.
void TFrmConfig::MountMenu()
{
    TreeView1->clear();
    for (const TMenuNode &node : MenuNodes()) {
        auto *item = new QTreeWidgetItem(TreeView1, {_(node.Text)});
        item->setData(0, Qt::UserRole, node.Page);
        for (const TMenuNode &child : node.Children) {
            auto *sub = new QTreeWidgetItem(item, {_(child.Text)});
            sub->setData(0, Qt::UserRole, child.Page);
        }
        item->setExpanded(true);
    }
    // As wide as its longest entry in the language shown, never narrower
    // than the default.
    TreeView1->resizeColumnToContents(0);
    // The frame on both sides and 4 spare pixels are added to the column. With a frame of 1, a
    // column of 230 gives 236, while one of 150 gives 156 and so the default 190.
    TreeView1->setFixedWidth(std::max(TreeDefaultWidth, TreeView1->columnWidth(0) + 2 * TreeView1->frameWidth() + 4));
}

void TFrmConfig::ActivateMenu(int page)
{
    // Page 0 is in the stack only to make numbers and indexes equal, and is not to be opened. The
    // check also keeps the access to PageTitles in range.
    if (page < 1 || page > 8)
        return;
    PageView1->setCurrentIndex(page);
    FPageTitle->setText(_(PageTitles[page]));
}

// Fills the controls from `values`, except the colours, which are drawn from FWorking.
void TFrmConfig::ShowConfig(const TPreferences &values)
{
    Edit1->setText(QDir::toNativeSeparators(values.ProjectDefaultFolder));
    Edit2->setText(values.SleepDelay);
    Edit3->setText(values.TcpPort);
    Edit4->setText(values.AdditionalOptions);
    // A stored number outside the group checks no button; Values() then reads the group as 0.
    for (size_t i = 0; i < RadioGroup1.size(); ++i)
        RadioGroup1[i]->setChecked(int(i) == values.AutoSearchStyle);
    for (size_t i = 0; i < RadioGroup2.size(); ++i)
        RadioGroup2[i]->setChecked(int(i) == values.LadderEnabling);
    CheckBox1->setChecked(values.UnusedVariables);
    CheckBox5->setChecked(values.ModbusRange);
    CheckBox2->setChecked(values.EnableBackupProc);
    CheckBox3->setChecked(values.EnableAutoSave);
    CheckBox4->setChecked(values.EnableIntegrityCheck);
    // findText() gives -1 for a text that is not in the list, which leaves the box without a
    // selection.
    ComboBox1->setCurrentIndex(ComboBox1->findText(values.BackupFilesQty));
    ComboBox2->setCurrentIndex(ComboBox2->findText(values.AutoSaveInterval));
    ComboBox1->setEnabled(values.EnableBackupProc);
    ComboBox2->setEnabled(values.EnableAutoSave);
    ComboBox3->setCurrentIndex(0);
    // Called directly because the element box usually stands at 0 already, and setting the same
    // index emits no signal that would draw the swatch.
    ShowElementColor();
}

// Starts from a copy of FWorking, so the edited colours and whatever has no control here are
// carried over unchanged. The number fields are taken as the typed text, without a check at this
// point.
TPreferences TFrmConfig::Values() const
{
    TPreferences p = FWorking;
    p.ProjectDefaultFolder = QDir::fromNativeSeparators(Edit1->text());
    p.SleepDelay = Edit2->text();
    p.TcpPort = Edit3->text();
    p.AdditionalOptions = Edit4->text();
    // Turns a group back into the number it stands for, the index of the checked button, or 0 when
    // none is checked.
    const auto checked = [](const std::vector<QRadioButton *> &group) {
        for (size_t i = 0; i < group.size(); ++i)
            if (group[i]->isChecked())
                return int(i);
        return 0;
    };
    p.AutoSearchStyle = checked(RadioGroup1);
    p.LadderEnabling = checked(RadioGroup2);
    p.UnusedVariables = CheckBox1->isChecked();
    p.ModbusRange = CheckBox5->isChecked();
    p.EnableBackupProc = CheckBox2->isChecked();
    p.BackupFilesQty = ComboBox1->currentText();
    p.EnableAutoSave = CheckBox3->isChecked();
    p.AutoSaveInterval = ComboBox2->currentText();
    p.EnableIntegrityCheck = CheckBox4->isChecked();
    return p;
}

void TFrmConfig::ShowElementColor()
{
    const int element = ComboBox3->currentIndex();
    // The index is -1 when nothing is selected; the swatch then keeps its last colour.
    if (element >= 0 && element < TPreferences::ColorCount)
        SetSwatch(ColorBox1, FWorking.Colors[size_t(element)]);
}

// Changes the element's colour in FWorking only. The running settings keep the old one until OK,
// so Cancel undoes the choice.
void TFrmConfig::ChooseColor()
{
    const int element = ComboBox3->currentIndex();
    if (element < 0 || element >= TPreferences::ColorCount)
        return;
    QColorDialog dialog(ToQColor(FWorking.Colors[size_t(element)]), this);
    if (Dialogs().ExecModal(dialog) != QDialog::Accepted)
        return;
    FWorking.Colors[size_t(element)] = FromQColor(dialog.selectedColor());
    ShowElementColor();
}

void TFrmConfig::ButtonDefaultColorsClick()
{
    FWorking.SetDefaultColors();
}

// Gathers the controls at this moment and hands Save() both targets, the running settings and the
// config file. The result decides whether OkClick() closes the dialog.
bool TFrmConfig::SaveConfig()
{
    TIniFile ini(Folders().ConfigFile);
    return Values().Save(Settings(), ini);
}

void TFrmConfig::OkClick()
{
    if (SaveConfig())
        accept();
}

// Runs once from the constructor and again at each language change. It replaces texts in place, so
// what the user has entered or selected in the pages is kept.
void TFrmConfig::Retranslate()
{
    setWindowTitle(_("Preferences"));
    for (const std::function<void()> &translate : FTexts)
        translate();
    CheckBox1->setText(_("Show unused variables"));
    CheckBox5->setText(_("Show out of range Modbus addresses"));
    CheckBox2->setText(_("Enable backup procedure"));
    CheckBox3->setText(_("Enable Auto Save function"));
    CheckBox4->setText(_("Enable auto check of file integrity"));
    for (int i = 0; i < ComboBox3->count(); ++i)
        ComboBox3->setItemText(i, _(TPreferences::ColorElements()[size_t(i)].Text));
    ButtonDefaultColors->setText(_("Default"));
    Button1->setText(_("OK"));
    Button2->setText(_("Cancel"));
    // Rebuilding the tree loses its selection, so the page on show is activated again, which also
    // translates its title.
    MountMenu();
    ActivateMenu(PageView1->currentIndex());
}

void TFrmConfig::changeEvent(QEvent *event)
{
    // Qt may deliver this event while the constructor is still running. Button1 is created after
    // the pages, so while it is null Retranslate() would reach controls that do not exist yet.
    if (event->type() == QEvent::LanguageChange && Button1)
        Retranslate();
    QDialog::changeEvent(event);
}
