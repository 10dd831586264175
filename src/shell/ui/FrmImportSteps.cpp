/*
 * Builds the wizard's pages, which show and collect values but leave every decision about the next
 * step to the dialog. The first page starts from the import data and keeps the user's entries in
 * its widgets. The second needs load before buildList, since the list is made from the names that
 * load has read. The third asks for the import through a signal and receives its lines through
 * log, and the fourth turns the finished data into text.
 */
#include "shell/ui/FrmImportSteps.h"

#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "shell/exchange/ImportGlobal.h"

#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Milliseconds from the log page's first show event to its Started signal.
constexpr int StartDelayMs = 50;

QPlainTextEdit *LogMemo(QWidget *parent)
{
    auto *memo = new QPlainTextEdit(parent);
    // Read-only still lets the user select and copy lines.
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    return memo;
}

} // namespace

TFrmImportStep1::TFrmImportStep1(const TImportGlobalData &data, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmImportStep1"));
    FLabel = new QLabel(_("Excel XML file"), this);
    // Taken from the data, as is the check box, so a page made anew after going back shows the
    // earlier entries.
    Edit1 = new QLineEdit(data.xmlFileName, this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button1 = new QToolButton(this);
    Button1->setText(QStringLiteral("..."));
    CheckBox1 =
        new QCheckBox(_("Delete existing K7 variables when the same variable is not found in import file"), this);
    CheckBox1->setChecked(data.deleteOldVariables);
    auto *file = new QHBoxLayout;
    file->addWidget(Edit1);
    file->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FLabel);
    layout->addLayout(file);
    layout->addWidget(CheckBox1);
    layout->addStretch();
    connect(Button1, &QToolButton::clicked, this, &TFrmImportStep1::ChooseFile);
}

void TFrmImportStep1::ChooseFile()
{
    // Passed in as the present name and overwritten by the dialog; the edit changes only when the
    // dialog reports a choice.
    QString fileName = Edit1->text();
    if (Dialogs().OpenFileName(_("Import Global Variables"), _("Excel XML Worksheet (*.xls)|*.XLS"),
                               QStringLiteral("xls"), fileName))
        Edit1->setText(fileName);
}

TFrmImportStep2::TFrmImportStep2(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmImportStep2"));
    FLabel = new QLabel(_("Select worksheets to be imported"), this);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({_("Worksheet"), _("Description")});
    ListView1->header()->resizeSection(0, 200);
    ListView1->header()->resizeSection(1, 250);
    SelectAll = new QPushButton(_("Select All"), this);
    DeselectAll = new QPushButton(_("Deselect All"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(SelectAll);
    buttons->addWidget(DeselectAll);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FLabel);
    layout->addWidget(ListView1);
    layout->addLayout(buttons);
    connect(SelectAll, &QPushButton::clicked, this, [this] { TickAll(true); });
    connect(DeselectAll, &QPushButton::clicked, this, [this] { TickAll(false); });
}

bool TFrmImportStep2::load(const QString &fileName)
{
    const TBusyCursor busy;
    // Emptied first, so a failed read does not leave the previous file's worksheets on offer.
    listNames.clear();
    QFile file(fileName);
    try {
        if (!file.open(QIODevice::ReadOnly))
            throw K7Exception(Format(_("Cannot open file %s."), {fileName}));
        // Only the names are kept; the import opens and reads the file again.
        listNames = TImportGlobal::WorksheetNames(file.readAll());
    } catch (const K7Exception &error) {
        Dialogs().ShowMessage(error.Message());
        return false;
    }
    return true;
}

void TFrmImportStep2::buildList(const QStringList &chosen)
{
    ListView1->clear();
    for (const QString &name : std::as_const(listNames)) {
        auto *item = new QTreeWidgetItem(ListView1);
        item->setText(0, name);
        // The description follows from the name alone, in any letter case: "Slot 3" and "MySlots"
        // both give the IO area, "Motors" the user area.
        item->setText(1, name.toLower().contains(QLatin1String("slot")) ? _("IO Area") : _("User Area"));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The comparison is exact, so a chosen "Slot1" does not tick "slot1". Chosen names that
        // the file lacks get no row and thus drop out of the next Ticked.
        item->setCheckState(0, chosen.contains(name) ? Qt::Checked : Qt::Unchecked);
    }
    SelectAll->setEnabled(!listNames.isEmpty());
    DeselectAll->setEnabled(!listNames.isEmpty());
}

// Gives the names in list order, read back from the column that buildList filled with the
// unchanged worksheet name.
QStringList TFrmImportStep2::Ticked() const
{
    QStringList names;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (ListView1->topLevelItem(i)->checkState(0) == Qt::Checked)
            names << ListView1->topLevelItem(i)->text(0);
    return names;
}

void TFrmImportStep2::TickAll(bool ticked)
{
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        ListView1->topLevelItem(i)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

TFrmImportStep3::TFrmImportStep3(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmImportStep3"));
    FLabel = new QLabel(_("Import Logs"), this);
    Memo1 = LogMemo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Starts from the memo's own palette so that only the background turns grey.
    QPalette palette = Memo1->palette();
    palette.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    Memo1->setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FLabel);
    layout->addWidget(Memo1);
}

void TFrmImportStep3::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget can get several show events, for instance when its window is restored after being
    // minimized, and a second Started would run the import twice. A page made anew begins with the
    // flag false, so entering the step again imports again.
    if (FStarted)
        return;
    FStarted = true;
    // The delay gives the event loop time to paint the page before the import occupies the thread.
    // With the page as context, the timer is dropped if the page is freed first.
    QTimer::singleShot(StartDelayMs, this, &TFrmImportStep3::Started);
}

void TFrmImportStep3::log(const QString &line)
{
    Memo1->appendPlainText(line);
}

void TFrmImportStep3::Clear()
{
    Memo1->clear();
}

TFrmImportStep4::TFrmImportStep4(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmImportStep4"));
    Memo1 = LogMemo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
}

void TFrmImportStep4::showResults(const TImportGlobalData &data)
{
    // The fixed part is six lines, two of them blank, and each error adds one: two errors make
    // eight lines.
    QStringList lines{_("Total new variables imported: ") + QString::number(data.importedQty),
                      _("Total variables updated: ") + QString::number(data.updatedQty),
                      _("Total variables deleted: ") + QString::number(data.deletedQty),
                      QString(),
                      Format(_("%d errors found."), {data.errors.size()}),
                      QString()};
    lines += data.errors;
    // Replaces the whole text, so a repeated call does not add to earlier results.
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}
