#pragma once

#include "platform/Translate.h"
#include "shell/desktop/Preferences.h"

#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// "Preferences": the user-editable settings of config.ini, a tree of pages
// at the left. OK stores them in the running settings and the file.
class TFrmConfig : public QDialog {
    Q_OBJECT

public:
    explicit TFrmConfig(QWidget *parent = nullptr);

    // Shows page number 1 to 8 (as the tree's nodes carry them).
    void ActivateMenu(int page);
    // The controls' values as the preferences object holds them.
    TPreferences Values() const;
    // The "Default" button of the colour page.
    void ButtonDefaultColorsClick();
    // OK: false when the dialog stays open.
    bool SaveConfig();
    void OkClick();

    QTreeWidget *Menu() const { return TreeView1; }
    QLineEdit *SleepDelayEdit() const { return Edit2; }
    QLineEdit *TcpPortEdit() const { return Edit3; }
    QPushButton *ForgetScriptsButton() const { return ForgetScripts; }
    QComboBox *ColorElements() const { return ComboBox3; }
    QCheckBox *AutoSave() const { return CheckBox3; }
    QComboBox *AutoSaveInterval() const { return ComboBox2; }

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *AddPage(int number);
    void BuildEnvironmentPage();
    void BuildLadderPage();
    void BuildSupervisionPage();
    void BuildSimulatorPage();
    void BuildColorsPage();
    void BuildWarningsPage();
    void BuildBackupPage();
    void MountMenu();
    void ShowConfig(const TPreferences &values);
    void Retranslate();
    void ChooseColor();
    void ShowElementColor();

    TPreferences FWorking; // the colour table the dialog works on
    QTreeWidget *TreeView1 = nullptr;
    QStackedWidget *PageView1 = nullptr;
    QLabel *FPageTitle = nullptr;
    // Sets a widget's text, now and after each language switch.
    template <class TWidget> void Translated(TWidget *widget, const char *text)
    {
        FTexts.push_back([widget, text] { widget->setText(_(text)); });
    }

    std::vector<std::function<void()>> FTexts;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QPushButton *ForgetScripts = nullptr;
    std::vector<QRadioButton *> RadioGroup1, RadioGroup2;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr, *CheckBox4 = nullptr,
              *CheckBox5 = nullptr;
    QComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr, *ComboBox3 = nullptr;
    QPushButton *ColorBox1 = nullptr;
    QPushButton *ButtonDefaultColors = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr;
};
