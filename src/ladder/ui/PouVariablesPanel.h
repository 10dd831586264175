#pragma once

#include "model/pou/PouEditorView.h"

#include <QTabWidget>

class QTableWidget;
class TPOU;

// The variable pages of a POU's editor, tabs at the bottom: the pages of
// the POU's kind, each a grid of the POU's declarations. Shown read-only
// until the grids are edited in place.
class TPouVariablesPanel : public QTabWidget {
    Q_OBJECT

public:
    explicit TPouVariablesPanel(TPOU &pou, QWidget *parent = nullptr);

    // Fills every page of the POU's kind again.
    void ShowAll();
    void Show(TPouVariablesPage page);
    bool IsActive(TPouVariablesPage page) const;
    void ShowFBInstances();

private:
    QTableWidget *AddGrid(const QString &caption, const QStringList &columns);

    TPOU &FPou;
    QTableWidget *FLocal = nullptr;
    QTableWidget *FFBInstances = nullptr;
    QTableWidget *FParameters = nullptr;
};
