#include "platform/Translate.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("K7 Soft"));
    QApplication::setApplicationVersion(QStringLiteral(K7_VERSION));
    // The main window comes with the workbench shell; until then the
    // program runs its start-up and ends.
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
