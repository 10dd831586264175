// The anchor of bench_startup: the start of an empty Qt window, a tree view
// of one row, linked with Qt Widgets alone. It prints what the workbench's
// start prints once its tree is drawn, on its own first paint, and ends.
#include "bench/support/StartFigures.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

namespace {

class TFirstPaint : public QObject {
public:
    explicit TFirstPaint(QWidget &viewport) : FViewport(viewport) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &FViewport && event->type() == QEvent::Paint && !FSeen) {
            FSeen = true;
            // Posted: it runs once this paint is done.
            QTimer::singleShot(0, [] {
                PrintStartDrawn();
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget &FViewport;
    bool FSeen = false;
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("Project")));
    QTreeView tree;
    tree.setModel(&model);
    TFirstPaint watch(*tree.viewport());
    tree.viewport()->installEventFilter(&watch);
    tree.resize(640, 480);
    tree.show();
    return QApplication::exec();
}
