#pragma once

#include "ladder/dialogs/BlockFilter.h"
#include "ladder/dialogs/PreviewScrollBar.h"

#include <QDialog>
#include <QImage>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTreeWidget;
class TAvailableBlock;

// "Available blocks": lists the blocks of the loaded libraries and of the
// application, filtered by library, group, type and a typed prefix, with a
// preview of the selected block's box. After the modal show `ChoosenBlock`
// is the block to insert (nullptr: cancelled) and `Tag` 2 asks for the help
// of `ChoosenBlock` instead.
class TFrmAvailable : public QDialog {
    Q_OBJECT

public:
    static constexpr int PreviewWidth = 193;
    static constexpr int PreviewHeight = 225;

    explicit TFrmAvailable(QWidget *parent = nullptr);

    TAvailableBlock *ChoosenBlock = nullptr;
    const TAvailableBlock *CallingBlock = nullptr; // never listed
    int Tag = 0;

    QComboBox *LibraryBox() const { return ComboBox1; }
    QComboBox *GroupBox() const { return ComboBox2; }
    QComboBox *TypeBox() const { return ComboBox3; }
    QComboBox *ScopeBox() const { return ComboBox4; }
    QTreeWidget *List() const { return ListView1; }
    QLineEdit *SearchEdit() const { return Edit1; }
    QScrollBar *PreviewScrollBar() const { return ScrollBar1; }
    // The listed blocks, top to bottom.
    std::vector<TAvailableBlock *> Listed() const;
    // The preview as last drawn.
    const QImage &Preview() const { return FOffscreen; }
    void SelectRow(int row);

public Q_SLOTS:
    void OkClick();
    void CancelClick();
    void HelpClick();
    // Re-reads the boxes and the search text and lists the blocks again.
    void FilterList();
    void SortByColumn(int column);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateControls();
    void FillChoices();
    void ScopeChanged();
    void ShowRows();
    void SelectionChanged();
    void DrawPreview();
    void ApplyScrollBar();
    void ScrollMoved(int position);
    TBlockFilter CurrentFilter() const;
    TAvailableBlock *SelectedBlock() const;
    void Choose(TAvailableBlock *block);

    QComboBox *ComboBox1 = nullptr; // library
    QComboBox *ComboBox2 = nullptr; // group
    QComboBox *ComboBox3 = nullptr; // type
    QComboBox *ComboBox4 = nullptr; // scope
    QTreeWidget *ListView1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QWidget *Bevel1 = nullptr;
    QScrollBar *ScrollBar1 = nullptr;
    QImage FOffscreen;
    std::vector<TBlockRow> FRows;
    TPreviewScrollBar FScroll;
    bool FApplying = false;
};
