/*
 * Puts a progress bar into the status bar at the first report and takes it out at the end, driven
 * by the two callbacks the constructor sets on the work object.
 */
#include "shell/ui/FileProgressBar.h"

#include "platform/Translate.h"
#include "shell/project/FileWorkThread.h"

#include <QMainWindow>
#include <QStatusBar>

TFileProgressBar::TFileProgressBar(QMainWindow &window, TFileWorkThread &work) : QProgressBar(&window), FWindow(window)
{
    setObjectName(QStringLiteral("FileProgress"));
    hide();
    work.OnProgress = [this](int done, int total) { ShowProgress(done, total); };
    work.OnProgressEnd = [this] { EndProgress(); };
}

void TFileProgressBar::ShowProgress(int done, int total)
{
    // A save may write more entries than the file held, and a new file
    // held none.
    if (total > 0 && done <= total) {
        setRange(0, total);
        setFormat(_("%v of %m entries"));
    } else {
        // With 12 done of 10 the range becomes 0 to 12, a full bar reading "12 entries". At 0 done
        // it is 0 to 0, Qt's busy bar.
        setRange(0, done);
        setFormat(_("%v entries"));
    }
    setValue(done);
    if (!isVisible()) {
        QStatusBar *status = FWindow.statusBar();
        status->addWidget(this, 1);
        status->show();
        show();
    }
}

void TFileProgressBar::EndProgress()
{
    hide();
    // statusBar() would create a missing status bar; findChild just looks for one.
    if (QStatusBar *status = FWindow.findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly)) {
        status->removeWidget(this);
        status->hide();
    }
}
