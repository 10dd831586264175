#pragma once

#include <QProgressBar>

class QMainWindow;
class TFileWorkThread;

// The entries a long open or save has read or written, out of those the
// file holds, in the main window's status bar while the work runs.
class TFileProgressBar : public QProgressBar {
public:
    TFileProgressBar(QMainWindow &window, TFileWorkThread &work);

private:
    void ShowProgress(int done, int total);
    void EndProgress();

    QMainWindow &FWindow;
};
