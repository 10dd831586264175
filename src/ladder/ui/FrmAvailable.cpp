/*
 * Lets the user pick a function or function block from a filtered, sortable list with a scrollable
 * preview. A changed filter box or search text leads to FilterList, which rebuilds FRows; ShowRows
 * copies them into the tree, and SelectionChanged redraws the preview into FOffscreen, which the
 * bevel paints. The tree must keep the order of FRows, because a selected item is turned into its
 * block by row number. After closing, the caller finds the result in ChoosenBlock, and a Tag of 2
 * means that Help was pressed. CallingBlock has to be set before the dialog is shown, since
 * showing it already filters.
 */
#include "ladder/ui/FrmAvailable.h"

#include "ladder/dialogs/BlockPreview.h"
#include "model/library/AvailableBlock.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/FunctionGroups.h"
#include "model/library/Libraries.h"
#include "model/library/SystemLibraries.h"
#include "platform/Translate.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <algorithm>

namespace {

// The sunken frame around the preview; the picture sits 2 pixels inside
// it, 4 pixels shorter than the frame.
class TPreviewBevel : public QFrame {
public:
    // Keeps a reference to the dialog's image, not a copy, so after a new drawing a call of update
    // is enough to show it.
    TPreviewBevel(const QImage &picture, QWidget *parent) : QFrame(parent), FPicture(picture)
    {
        setFrameStyle(QFrame::Box | QFrame::Sunken);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QFrame::paintEvent(event);
        QPainter painter(this);
        painter.drawImage(QPoint(2, 2), FPicture, QRect(0, 0, FPicture.width(), FPicture.height() - 4));
    }

private:
    const QImage &FPicture;
};

// The list's small pictures: a box marked F or FB, blue for a library
// block and green for a user block.
QIcon BlockIcon(int image)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Odd numbers are user blocks and numbers below 2 are functions: 1 gives a green F, 2 a blue
    // FB.
    const bool user = image % 2 == 1;
    painter.setPen(user ? QColor(0, 0x80, 0) : QColor(0, 0, 0x80));
    painter.setBrush(Qt::white);
    painter.drawRect(1, 1, 13, 13);
    QFont font = painter.font();
    font.setPixelSize(8);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, image < 2 ? QStringLiteral("F") : QStringLiteral("FB"));
    return QIcon(pixmap);
}

QLabel *Label(const QString &text, int x, int y, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->move(x, y);
    return label;
}

} // namespace

TFrmAvailable::TFrmAvailable(QWidget *parent)
    : QDialog(parent), FOffscreen(PreviewWidth, PreviewHeight, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("FrmAvailable"));
    setWindowTitle(_("Available blocks"));
    // The controls are placed by fixed coordinates without a layout, so the window must not change
    // its size.
    setFixedSize(542, 365);
    CreateControls();
    // A QImage of a given size starts with undefined pixels; filling it gives the bevel something
    // valid to paint before the first preview.
    FOffscreen.fill(palette().color(QPalette::Window));
}

void TFrmAvailable::CreateControls()
{
    Label(_("Library"), 8, 6, this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setGeometry(8, 22, 125, 22);
    Label(_("Group"), 141, 6, this);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setGeometry(141, 22, 125, 22);
    Label(_("Type"), 274, 6, this);
    ComboBox3 = new QComboBox(this);
    ComboBox3->setGeometry(274, 22, 120, 22);
    ComboBox3->addItems({_("[all]"), _("Functions"), _("Function Blocks")});
    Label(_("Scope"), 402, 6, this);
    ComboBox4 = new QComboBox(this);
    ComboBox4->setGeometry(402, 22, 132, 22);
    ComboBox4->addItems({_("[all]"), _("Libraries"), _("Application")});

    Label(_("Blocks"), 8, 54, this);
    ListView1 = new QTreeWidget(this);
    ListView1->setGeometry(8, 70, 310, PreviewHeight);
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setHeaderLabels({_("Name"), _("Type"), _("Description")});
    ListView1->setColumnWidth(0, 80);
    ListView1->setColumnWidth(1, 80);
    ListView1->setColumnWidth(2, 150);
    // sectionClicked needs clickable headers. The tree's own sorting stays off, because it would
    // move items away from their rows in FRows.
    ListView1->header()->setSectionsClickable(true);

    Label(_("Preview"), 326, 54, this);
    Bevel1 = new TPreviewBevel(FOffscreen, this);
    Bevel1->setGeometry(326, 70, PreviewWidth, PreviewHeight);
    ScrollBar1 = new QScrollBar(Qt::Vertical, this);
    ScrollBar1->setGeometry(326 + PreviewWidth, 70, 17, PreviewHeight);
    ScrollBar1->setSingleStep(TPreviewScrollBar::SmallChange);
    ScrollBar1->setRange(0, 0);

    // The box starts after its caption, which is longer in some languages.
    QLabel *search = Label(_("Search:"), 8, 306, this);
    search->adjustSize();
    // The box keeps its right edge at 318, in line with the list. A caption 70 pixels wide ends at
    // 77, so the box starts at 83 and is 235 wide; a short caption leaves the start at 60.
    const int searchLeft = std::max(60, search->geometry().right() + 6);
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(searchLeft, 302, 318 - searchLeft, 22);
    // Lets eventFilter handle Enter and Escape in the search box before the box and the dialog do.
    Edit1->installEventFilter(this);

    auto *ok = new QPushButton(_("OK"), this);
    ok->setGeometry(300, 334, 75, 25);
    auto *cancel = new QPushButton(_("Cancel"), this);
    cancel->setGeometry(380, 334, 75, 25);
    auto *help = new QPushButton(_("Help"), this);
    help->setGeometry(460, 334, 75, 25);
    // A focused button with autoDefault would take Enter away from OK.
    for (QPushButton *button : {ok, cancel, help})
        button->setAutoDefault(false);

    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TFrmAvailable::OkClick);
    connect(cancel, &QPushButton::clicked, this, &TFrmAvailable::CancelClick);
    connect(help, &QPushButton::clicked, this, &TFrmAvailable::HelpClick);
    for (QComboBox *box : {ComboBox1, ComboBox2, ComboBox3})
        connect(box, &QComboBox::currentIndexChanged, this, &TFrmAvailable::FilterList);
    connect(ComboBox4, &QComboBox::currentIndexChanged, this, &TFrmAvailable::ScopeChanged);
    connect(Edit1, &QLineEdit::textChanged, this, &TFrmAvailable::FilterList);
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, &TFrmAvailable::SelectionChanged);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &TFrmAvailable::OkClick);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, &TFrmAvailable::SortByColumn);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, &TFrmAvailable::ScrollMoved);
}

// The dialog can be shown repeatedly, so result, choices and list are set up anew each time.
// Clearing a search text left from the last show emits textChanged, which filters once more
// without the prefix.
void TFrmAvailable::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Tag = 0;
    FillChoices();
    FilterList();
    DrawPreview();
    Edit1->clear();
    Edit1->setFocus();
}

// Library and group lists are refilled at each show, while the fixed type and scope lists just go
// back to their first entry. Signals are blocked so that FilterList does not run on half-filled
// boxes; the caller runs it afterwards. If there are no libraries or groups, "[all]" is the one
// entry.
void TFrmAvailable::FillChoices()
{
    const QSignalBlocker libraries(ComboBox1);
    const QSignalBlocker groups(ComboBox2);
    const QSignalBlocker types(ComboBox3);
    const QSignalBlocker scopes(ComboBox4);
    ComboBox1->clear();
    ComboBox1->addItem(_("[all]"));
    for (int i = 0; Libraries() && i < Libraries()->Count(); ++i)
        ComboBox1->addItem(Libraries()->Items(i)->Name);
    ComboBox1->setCurrentIndex(0);
    ComboBox1->setEnabled(true);
    ComboBox2->clear();
    ComboBox2->addItem(_("[all]"));
    for (int i = 0; FunctionGroups() && i < FunctionGroups()->Count(); ++i)
        ComboBox2->addItem(FunctionGroups()->Items(i)->Caption);
    ComboBox2->setCurrentIndex(0);
    ComboBox3->setCurrentIndex(0);
    ComboBox4->setCurrentIndex(0);
}

// Application blocks are listed without a library choice: the library box is emptied and disabled.
// On the way back an empty box returns to "[all]", while an existing choice is kept when switching
// between the other two scopes.
void TFrmAvailable::ScopeChanged()
{
    const bool application = ComboBox4->currentIndex() == bsfApplication;
    {
        // Blocked because the library box would start FilterList by itself; the single call at the
        // end covers both changes.
        const QSignalBlocker blocker(ComboBox1);
        if (application)
            ComboBox1->setCurrentIndex(-1);
        else if (ComboBox1->currentIndex() < 0)
            ComboBox1->setCurrentIndex(0);
    }
    ComboBox1->setEnabled(!application);
    FilterList();
}

TBlockFilter TFrmAvailable::CurrentFilter() const
{
    TBlockFilter filter;
    // Index 0 is "[all]" and -1 an empty box; both leave the filter field at its default.
    if (ComboBox1->currentIndex() > 0)
        filter.Library = ComboBox1->currentText();
    if (ComboBox2->currentIndex() > 0)
        filter.Group = ComboBox2->currentText();
    // The index is cast to the enumeration, so the entries added in CreateControls must follow the
    // enumeration's order. An index of -1 counts as 0, the "[all]" entry.
    filter.Type = TBlockTypeFilter(std::max(0, ComboBox3->currentIndex()));
    filter.Scope = TBlockScopeFilter(std::max(0, ComboBox4->currentIndex()));
    filter.Prefix = Edit1->text();
    return filter;
}

// Without an AvailableBlocks list the rows stay empty. The rows come in the order FilterBlocks
// gives them, so a sort chosen earlier by a header click does not carry over.
void TFrmAvailable::FilterList()
{
    FRows.clear();
    if (AvailableBlocks())
        for (TAvailableBlock *block : FilterBlocks(*AvailableBlocks(), CurrentFilter(), CallingBlock))
            FRows.push_back(BlockRow(*block));
    ShowRows();
}

// Sorts FRows rather than the tree, so both keep the same order; the tree is rebuilt only if
// SortBlockRows returns true.
void TFrmAvailable::SortByColumn(int column)
{
    if (SortBlockRows(FRows, TBlockColumn(column)))
        ShowRows();
}

void TFrmAvailable::ShowRows()
{
    {
        // While the tree is rebuilt its items and FRows do not match, so selection signals are
        // held back and SelectionChanged is called once at the end. The old selection is gone by
        // then.
        const QSignalBlocker blocker(ListView1);
        ListView1->clear();
        for (const TBlockRow &row : FRows) {
            auto *item = new QTreeWidgetItem(ListView1, {row.Name, row.TypeText, row.Description});
            // A negative image number means the row has no icon.
            if (row.Image >= 0)
                item->setIcon(0, BlockIcon(row.Image));
            item->setToolTip(2, row.Description);
        }
        // The name and the type read whole ("Function Block" is wider than
        // the column's first width); the description takes what is left
        // and shows whole in its tool tip.
        for (int column : {0, 1}) {
            ListView1->resizeColumnToContents(column);
            // Adds 8 pixels to the fitted width and keeps at least 80: a fitted 60 becomes 80, a
            // fitted 95 becomes 103.
            ListView1->setColumnWidth(column, std::max(ListView1->columnWidth(column) + 8, 80));
        }
    }
    SelectionChanged();
}

std::vector<TAvailableBlock *> TFrmAvailable::Listed() const
{
    std::vector<TAvailableBlock *> blocks;
    for (const TBlockRow &row : FRows)
        blocks.push_back(row.Block);
    return blocks;
}

// A row outside the list is ignored; otherwise making the item current also selects it and so
// redraws the preview.
void TFrmAvailable::SelectRow(int row)
{
    if (QTreeWidgetItem *item = ListView1->topLevelItem(row))
        ListView1->setCurrentItem(item);
}

TAvailableBlock *TFrmAvailable::SelectedBlock() const
{
    const QList<QTreeWidgetItem *> selected = ListView1->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    const int row = ListView1->indexOfTopLevelItem(selected.first());
    // The range check returns nullptr for a row that has no counterpart in FRows.
    return row >= 0 && size_t(row) < FRows.size() ? FRows[size_t(row)].Block : nullptr;
}

// A newly selected block is shown from its top, not at the scroll position of the one before.
void TFrmAvailable::SelectionChanged()
{
    FScroll.Position = 0;
    DrawPreview();
}

void TFrmAvailable::DrawPreview()
{
    const TAvailableBlock *block = SelectedBlock();
    PaintBlockPreview(FOffscreen, block, FScroll.Position, palette().color(QPalette::Window));
    // PaintBlockPreview is also called with nullptr when nothing is selected, but the content
    // height can only be taken from a block.
    if (block) {
        FScroll = AdjustPreviewScrollBar(FScroll, PreviewHeights(*block).Content, PreviewHeight);
        ApplyScrollBar();
    }
    Bevel1->update();
}

// Setting range and value can emit valueChanged; FApplying makes ScrollMoved ignore that, so the
// preview is not drawn again from within DrawPreview.
void TFrmAvailable::ApplyScrollBar()
{
    FApplying = true;
    // Qt's maximum is the last position of the top edge, so the page is taken off: a Maximum of
    // 500 with a PageSize of 200 gives a range of 0 to 300. The range is set before the value
    // because Qt limits a value to the current range.
    ScrollBar1->setRange(0, std::max(0, FScroll.Maximum - FScroll.PageSize));
    ScrollBar1->setPageStep(std::max(1, FScroll.PageSize));
    ScrollBar1->setValue(FScroll.Position);
    FApplying = false;
}

void TFrmAvailable::ScrollMoved(int position)
{
    if (FApplying)
        return;
    FScroll.Position = ClampPreviewPosition(FScroll, position);
    DrawPreview();
}

void TFrmAvailable::Choose(TAvailableBlock *block)
{
    ChoosenBlock = block;
    accept();
}

// Does nothing without a selected row, so the dialog stays open. A double click on the list ends
// up here too.
void TFrmAvailable::OkClick()
{
    if (TAvailableBlock *block = SelectedBlock())
        Choose(block);
}

void TFrmAvailable::CancelClick()
{
    ChoosenBlock = nullptr;
    reject();
}

// Closes as accepted, with Tag 2 to tell it from OK; ChoosenBlock may be nullptr here, as Help
// does not need a selection.
void TFrmAvailable::HelpClick()
{
    ChoosenBlock = SelectedBlock();
    Tag = 2;
    accept();
}

bool TFrmAvailable::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the search box takes the first listed block, whatever row is selected. With
            // an empty list the key is still consumed, so it does not reach the default button.
            if (!FRows.empty())
                Choose(FRows.front().Block);
            return true;
        }
        if (key == Qt::Key_Escape) {
            // Goes through CancelClick so that ChoosenBlock is cleared before the dialog closes.
            CancelClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
