#pragma once

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
struct TImportGlobalData;

// The four pages of the spreadsheet import wizard, each made when its step
// is entered and freed when it is left.

// Step 0: the file and the delete option.
class TFrmImportStep1 : public QWidget {
    Q_OBJECT
public:
    explicit TFrmImportStep1(const TImportGlobalData &data, QWidget *parent = nullptr);
    QLineEdit *Edit1 = nullptr;
    QToolButton *Button1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;

private:
    void ChooseFile();
    QLabel *FLabel = nullptr;
};

// Step 1: the worksheets of the file, ticked for import.
class TFrmImportStep2 : public QWidget {
    Q_OBJECT
public:
    explicit TFrmImportStep2(QWidget *parent = nullptr);
    // Reads the worksheet names of the file; false (the reader's message
    // shown) when the file cannot be read.
    bool load(const QString &fileName);
    void buildList(const QStringList &chosen);
    QStringList Ticked() const;
    void TickAll(bool ticked);

    QStringList listNames;
    QTreeWidget *ListView1 = nullptr;
    QPushButton *SelectAll = nullptr;
    QPushButton *DeselectAll = nullptr;

private:
    QLabel *FLabel = nullptr;
};

// Step 2: the import's log, written while it runs.
class TFrmImportStep3 : public QWidget {
    Q_OBJECT
public:
    explicit TFrmImportStep3(QWidget *parent = nullptr);
    void log(const QString &line);
    void Clear();
    QPlainTextEdit *Memo1 = nullptr;

signals:
    // Once, shortly after the page is first shown.
    void Started();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *FLabel = nullptr;
    bool FStarted = false;
};

// Step 3: the counts and the error lines.
class TFrmImportStep4 : public QWidget {
    Q_OBJECT
public:
    explicit TFrmImportStep4(QWidget *parent = nullptr);
    void showResults(const TImportGlobalData &data);
    QPlainTextEdit *Memo1 = nullptr;
};
