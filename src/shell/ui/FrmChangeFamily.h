#pragma once

#include <QDialog>
#include <vector>

class IProjectFiles;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TControllerFamilies;
class TControllerFamily;
class TProjectSession;

// "Change Controllers Family": converts the open project to another family
// and saves it under a new file. After OK (`Tag` 1) the converted project
// is saved in FileName(); the caller opens it.
class TFrmChangeFamily : public QDialog {
    Q_OBJECT

public:
    TFrmChangeFamily(TProjectSession &session, const TControllerFamilies &families, IProjectFiles &files,
                     QWidget *parent = nullptr);

    int Tag = 0;
    // The typed file, ".qrj" appended unless it ends so.
    QString FileName() const;
    QComboBox *Targets() const { return ComboBox1; }
    QLineEdit *FileEdit() const { return Edit2; }
    void OkClick();

protected:
    void changeEvent(QEvent *event) override;

private:
    void Retranslate();
    void BrowseClick();

    TProjectSession &FSession;
    IProjectFiles &FFiles;
    std::vector<const TControllerFamily *> FTargets;
    const TControllerFamily *actualFamily = nullptr;
    QLabel *FHeading = nullptr, *FFamilyLabel = nullptr, *FTargetLabel = nullptr, *FFileLabel = nullptr;
    QLabel *StaticText1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
};
