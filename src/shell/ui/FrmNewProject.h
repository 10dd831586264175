/*
 * Declares the dialog that gathers what a new project needs and keeps the answers for the caller
 * to read once it has closed. The caller checks Tag first, as the folder and name are also filled
 * by an OK that was refused. The widget accessors let other code fill in the entries and run
 * OkClick without a button press.
 */
#pragma once

#include <QDialog>
#include <vector>

class IProjectFiles;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TControllerFamily;

// "New project": the name, location and controller family of a new
// project. After OK (`Tag` 1) the project goes into ProjectFolder() as
// `<ProjectName()>.qrj`.
class TFrmNewProject : public QDialog {
    Q_OBJECT

public:
    TFrmNewProject(const std::vector<const TControllerFamily *> &families, const QString &defaultFolder,
                   IProjectFiles &files, QWidget *parent = nullptr);

    int Tag = 0;
    const TControllerFamily *SelectedFamily() const { return FSelectedFamily; }
    const QString &ProjectFolder() const { return FProjectFolder; }
    const QString &ProjectName() const { return FProjectName; }

    // Text set here by setText skips NameEdited, which answers only to typing: the name isn't
    // filtered and the folder text isn't refreshed.
    QLineEdit *NameEdit() const { return Edit1; }
    QLineEdit *LocationEdit() const { return Edit2; }
    QListWidget *Families() const { return ListBox1; }
    QLabel *FolderText() const { return StaticText1; }
    // Runs OK as its button does.
    void OkClick();

protected:
    void changeEvent(QEvent *event) override;

private:
    void Retranslate();
    void NameEdited(const QString &text);
    void RefreshFolder();
    void BrowseClick();
    void ShowFeatures();

    // Held by reference, so it must outlive the dialog.
    IProjectFiles &FFiles;
    // The vector is a copy but the families are not; they must outlive the dialog and any use of
    // SelectedFamily().
    std::vector<const TControllerFamily *> FFamilies;
    QString MyFolder;
    QString FProjectFolder;
    QString FProjectName;
    const TControllerFamily *FSelectedFamily = nullptr;
    QLabel *FNameLabel = nullptr, *FLocationLabel = nullptr, *FFolderLabel = nullptr, *FFamilyLabel = nullptr,
           *FFeaturesLabel = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QPushButton *Button1 = nullptr;
    QLabel *StaticText1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
};
