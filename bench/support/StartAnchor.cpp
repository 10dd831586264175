// The anchor of bench_startup: the start of an empty Qt window, a tree view
// of one row, linked with Qt Widgets alone. It prints what the workbench's
// start prints once its tree is drawn, on its own first paint, and ends.
#include "bench/support/DrawnWatch.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTreeView>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("Project")));
    QTreeView tree;
    tree.setModel(&model);
    QWidget *viewport = tree.viewport();
    TDrawnWatch watch([viewport](QObject *watched) { return watched == viewport; });
    tree.viewport()->installEventFilter(&watch);
    tree.resize(640, 480);
    tree.show();
    return QApplication::exec();
}
