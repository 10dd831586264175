/*
 * Connects the input boxes and the variable list of a modal dialog to a TAddVarState, which holds
 * the entries and decides about scope, place, proposed attribute and saving. A change of scope,
 * group or place goes through Apply, which reads the boxes into the state, changes the state and
 * shows it again. Much of the showing runs with signals blocked, because the same widgets' signals
 * lead back into the state. OK saves through the state and reports success in Tag.
 */
#include "ladder/ui/FrmAddVar.h"

#include "ladder/ui/ComboText.h"
#include "ladder/ui/UiGuard.h"
#include "platform/Translate.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Widths of vt1's columns in header order, Name to Comment; BuildForm reads one for each of the
// four headers.
const int ColumnWidths[] = {150, 70, 100, 250};

QComboBox *DropDown(QWidget *parent, const QStringList &items)
{
    auto *box = new QComboBox(parent);
    box->addItems(items);
    return box;
}

// Clearing and refilling move the current index several times. Signals are blocked so that these
// steps are not taken for a choice by the user; a current of -1 leaves no item chosen.
void SetItems(QComboBox *box, const QStringList &items, int current)
{
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(current);
}

} // namespace

// The boxes are read first because ShowEntries writes the state's entries back afterwards; without
// that, text typed since the last read would be replaced by older values.
template <class Change> void TFrmAddVar::Apply(Change &&change)
{
    GuardUi([&] {
        ReadEntries();
        {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            // The guard puts the cursor back when the inner block ends, also if change throws, and
            // before the form is shown anew.
            const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
            change();
        }
        ShowScope();
        ShowEntries();
    });
}

TFrmAddVar::TFrmAddVar(TPOU &pou, const QString &text, QWidget *parent) : QDialog(parent), FState(pou, text)
{
    setObjectName(QStringLiteral("FrmAddVar"));
    setWindowTitle(_("Add/Edit Variable Instance"));
    // The form is built and filled before any signal is connected, so the first values do not run
    // the handlers, and FAttributeChosen stays false until the user picks an attribute.
    BuildForm();
    ShowScope();
    ShowEntries();
    // The two buttons are exclusive: the global one's toggle tells both.
    connect(RadioButton2, &QRadioButton::toggled, this,
            [this](bool global) { Apply([&] { FState.SetGlobal(global); }); });
    // The index is cast straight to TArea, so the lines from AreaLines must stand in the order of
    // that enumeration; ShowScope relies on the same order in the other direction.
    connect(ComboBox3, &QComboBox::currentIndexChanged, this,
            [this](int area) { Apply([&] { FState.SetArea(TAddVarState::TArea(area)); }); });
    connect(ComboBox4, &QComboBox::currentIndexChanged, this,
            [this](int place) { Apply([&] { FState.SetPlace(place); }); });
    // A chosen attribute stays; until then it follows the type and the
    // initial value.
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { FAttributeChosen = true; });
    connect(ComboBox1, &QComboBox::editTextChanged, this, [this] { GuardUi([this] { ShowProposedAttribute(); }); });
    connect(Edit3, &QLineEdit::textChanged, this, [this] { GuardUi([this] { ShowProposedAttribute(); }); });
    connect(vt1, &QTreeWidget::currentItemChanged, this, [this] { GuardUi([this] { ChooseLine(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { GuardUi([this] { Ok(); }); });
    // Tag is cleared before closing so that the caller does not take a cancelled dialog for a
    // stored variable.
    connect(Button2, &QPushButton::clicked, this, [this] {
        Tag = 0;
        reject();
    });
}

void TFrmAddVar::BuildForm()
{
    RadioButton1 = new QRadioButton(_("Local"), this);
    RadioButton2 = new QRadioButton(_("Global"), this);
    RadioButton1->setChecked(!FState.IsGlobal());
    RadioButton2->setChecked(FState.IsGlobal());
    ComboBox3 = DropDown(this, TAddVarState::AreaLines());
    PlaceLabel = new QLabel(this);
    ComboBox4 = DropDown(this, {});
    Edit1 = new QLineEdit(this);
    Edit2 = new QLineEdit(this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setEditable(true);
    // Without NoInsert, pressing Enter on a typed type would add that text to the list.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox2 = DropDown(this, TAddVarState::AttributeLines());
    Edit3 = new QLineEdit(this);
    Edit4 = new QLineEdit(this);

    // The controls are created as children of the dialog; adding them to this layout makes the
    // group box their parent.
    auto *scope = new QGroupBox(this);
    auto *scopeLayout = new QGridLayout(scope);
    scopeLayout->addWidget(RadioButton1, 0, 0);
    scopeLayout->addWidget(RadioButton2, 0, 1);
    scopeLayout->addWidget(new QLabel(_("Group"), this), 1, 0);
    scopeLayout->addWidget(ComboBox3, 1, 1);
    scopeLayout->addWidget(PlaceLabel, 2, 0);
    scopeLayout->addWidget(ComboBox4, 2, 1);
    scopeLayout->setColumnStretch(1, 1);

    auto *fields = new QGridLayout;
    const std::pair<QString, QWidget *> rows[] = {{_("Name"), Edit1},          {_("Address"), Edit2},
                                                  {_("Data Type"), ComboBox1}, {_("Attribute"), ComboBox2},
                                                  {_("Initial Value"), Edit3}, {_("Description"), Edit4}};
    int row = 0;
    for (const auto &[caption, field] : rows) {
        fields->addWidget(new QLabel(caption, this), row, 0);
        // The row number goes up only after the field is placed, so a caption and its field share
        // one row.
        fields->addWidget(field, row++, 1);
    }
    fields->setColumnStretch(1, 1);

    auto *top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addWidget(scope, 1);

    vt1 = new QTreeWidget(this);
    vt1->setRootIsDecorated(false);
    vt1->setSelectionBehavior(QAbstractItemView::SelectRows);
    vt1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vt1->setHeaderLabels({_("Name"), _("Address"), _("Data Type"), _("Comment")});
    for (int column = 0; column < 4; ++column)
        vt1->setColumnWidth(column, ColumnWidths[column]);

    Button1 = new QPushButton(_("&OK"), this);
    Button2 = new QPushButton(_("&Cancel"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *button : {Button1, Button2}) {
        // With autoDefault on, a focused button would take over Enter; this way OK remains the
        // default button.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    Button1->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(vt1, 1);
    layout->addLayout(buttons);
    resize(640, 460);
}

// A list line fills the boxes; the list itself stays as it is.
void TFrmAddVar::ChooseLine()
{
    // Keeps what the user has typed so far in the state before the chosen line is applied to it.
    ReadEntries();
    // Line numbers match FState.Lines() because ShowMemory adds the items in that order. Without a
    // current item the index is -1.
    FState.ChooseLine(vt1->indexOfTopLevelItem(vt1->currentItem()));
    ShowEntries();
}

// Overwrites all six entries of the state with what the boxes show, so it belongs before any step
// that uses the entries.
void TFrmAddVar::ReadEntries()
{
    TAddVarEntries &e = FState.Entries();
    e.Name = Edit1->text();
    e.Address = Edit2->text();
    // Inline completion may show TIME_OF_DAY when the user typed TIME; ComboText returns the typed
    // type if it is in the list.
    e.DataType = ComboText(*ComboBox1);
    e.Attribute = TAddVarState::AttributeAt(ComboBox2->currentIndex());
    e.InitialValue = Edit3->text();
    e.Description = Edit4->text();
}

// The scope, the place and the lists as the state has them.
void TFrmAddVar::ShowScope()
{
    const bool global = FState.IsGlobal();
    for (QRadioButton *button : {RadioButton1, RadioButton2}) {
        const QSignalBlocker quiet(button);
        // With global true the comparison gives false for RadioButton1 and true for RadioButton2;
        // with global false it is the other way round.
        button->setChecked(global == (button == RadioButton2));
    }
    {
        const QSignalBlocker quiet(ComboBox3);
        ComboBox3->setCurrentIndex(FState.Area());
    }
    PlaceLabel->setText(FState.PlaceCaption());
    SetItems(ComboBox4, FState.PlaceLines(), FState.Place());
    // Group, place and address can be edited for a global variable but not for a local one.
    for (QWidget *control :
         {static_cast<QWidget *>(ComboBox3), static_cast<QWidget *>(ComboBox4), static_cast<QWidget *>(Edit2)})
        control->setEnabled(global);
    // Refilling the list also changes the text in the edit line, so the typed type is kept here
    // and put back below.
    const QString typed = ComboBox1->currentText();
    SetItems(ComboBox1, FState.DataTypeLines(), -1);
    ComboBox1->setEditText(typed);
    ShowMemory();
}

// Signals are blocked because clearing the list and setting its current item would otherwise run
// ChooseLine and fill the boxes from a line the user did not pick.
void TFrmAddVar::ShowMemory()
{
    const QSignalBlocker quiet(vt1);
    vt1->clear();
    for (const TAddVarLine &line : FState.Lines())
        new QTreeWidgetItem(vt1, {line.Name, line.Address, line.DataType, line.Description});
    // topLevelItem returns nullptr for an index outside the list, and then no line becomes
    // current.
    if (QTreeWidgetItem *focused = vt1->topLevelItem(FState.FocusedLine()))
        vt1->setCurrentItem(focused);
}

void TFrmAddVar::ShowEntries()
{
    const TAddVarEntries &e = FState.Entries();
    Edit1->setText(e.Name);
    Edit2->setText(e.Address);
    ComboBox1->setEditText(e.DataType);
    // Blocked so that showing an attribute does not set FAttributeChosen, which would stop later
    // proposals.
    const QSignalBlocker quiet(ComboBox2);
    ComboBox2->setCurrentIndex(TAddVarState::EntryOf(e.Attribute));
    Edit3->setText(e.InitialValue);
    Edit4->setText(e.Description);
}

// Runs on each edit of the data type or initial value until the user picks an attribute. It writes
// back the attribute box alone and leaves the boxes being typed in untouched.
void TFrmAddVar::ShowProposedAttribute()
{
    if (FAttributeChosen)
        return;
    ReadEntries();
    FState.ProposeAttribute();
    const QSignalBlocker quiet(ComboBox2);
    ComboBox2->setCurrentIndex(TAddVarState::EntryOf(FState.Entries().Attribute));
}

// If Save returns false the dialog stays open and Tag keeps its value. Tag is set before accept,
// which ends the modal show.
void TFrmAddVar::Ok()
{
    ReadEntries();
    if (!FState.Save())
        return;
    Tag = 1;
    accept();
}

void TFrmAddVar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Edit1->setFocus();
}
