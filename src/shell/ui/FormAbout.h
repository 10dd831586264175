#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

// "About Brun K7 Soft": the product, its version and a table of technical
// information; "System Info" starts the program [tools] systemInfo of
// config.ini names, and is hidden when it names none.
class TFormAbout : public QDialog {
    Q_OBJECT

public:
    // systemInfo: the system information program, or empty (no button).
    explicit TFormAbout(QString systemInfo, QWidget *parent = nullptr);

    QTableWidget *Info() const { return sgBrunCorvel; }
    QPushButton *SystemInfo() const { return btSystemInfo; }
    // The maker's web address the link label shows.
    static QString WebAddress();

protected:
    void changeEvent(QEvent *event) override;

private:
    void Retranslate();
    void SystemInfoClick();

    QString FSystemInfo; // the program, or empty
    QTabWidget *pcAbout = nullptr;
    QLabel *Label2 = nullptr, *Version = nullptr, *lbFirstNameT = nullptr, *lbVer = nullptr, *lbLink = nullptr;
    QPushButton *btSystemInfo = nullptr;
    QPushButton *btClose = nullptr;
    QTableWidget *sgBrunCorvel = nullptr;
};
