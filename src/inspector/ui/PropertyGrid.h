#pragma once

#include <QTreeView>

class TInspector;
class TPropertyGridModel;
class TPropertyItem;

// The inspector's property grid: categories and their items in two
// columns. A text item edits in place and commits with Enter; a list item
// commits the entry picked. Escape leaves the item as it was.
class TPropertyGrid : public QTreeView {
    Q_OBJECT

public:
    explicit TPropertyGrid(TInspector &inspector, QWidget *parent = nullptr);

    TPropertyGridModel &GridModel() const { return *FModel; }
    // Starts editing the item's value, as a click on it does.
    void EditItem(const TPropertyItem *item);
    // The open editor of the item being edited, or nullptr.
    QWidget *ActiveEditor() const;
    // Closes the open editor without committing its text.
    void CancelEdit();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void PageChanged();

    TPropertyGridModel *FModel = nullptr;
    // Where the last click ended, in the viewport: a click on a suffix
    // picks a suffix and edits nothing.
    QPoint FReleasedAt;
};
