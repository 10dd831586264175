/*
 * Collects the name, location and controller family of a new project and shows, as the user types,
 * the folder it would go into. MyFolder holds the location and Edit1 the name; RefreshFolder and
 * OkClick both pass these two to NewProjectFolder, so the folder shown is the one OK uses. Typing
 * a name goes through NameEdited, while a change of location, typed or browsed, goes through the
 * handler of Edit2. OkClick leaves the decision to AcceptNewProject and closes the dialog only
 * when that agrees.
 */
#include "shell/ui/FrmNewProject.h"

#include "hardware/catalog/ControllerFamily.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"
#include "shell/desktop/ProjectDialogRules.h"
#include "shell/ui/FamilyList.h"

#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

TFrmNewProject::TFrmNewProject(const std::vector<const TControllerFamily *> &families, const QString &defaultFolder,
                               IProjectFiles &files, QWidget *parent)
    : QDialog(parent), FFiles(files), FFamilies(families), MyFolder(defaultFolder)
{
    setObjectName(QStringLiteral("FrmNewProject"));
    FNameLabel = new QLabel(this);
    FLocationLabel = new QLabel(this);
    FFolderLabel = new QLabel(this);
    FFamilyLabel = new QLabel(this);
    FFeaturesLabel = new QLabel(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(MaxProjectNameLength);
    Edit2 = new QLineEdit(QDir::toNativeSeparators(defaultFolder), this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Button1 = new QPushButton(this);
    StaticText1 = new QLabel(this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setFrameShape(QFrame::StyledPanel);
    StaticText1->setWordWrap(true);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Button2 = new QPushButton(this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(this);

    auto *grid = new QGridLayout(this);
    grid->addWidget(FNameLabel, 0, 0);
    grid->addWidget(Edit1, 0, 1, 1, 2);
    grid->addWidget(FLocationLabel, 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(Button1, 1, 2);
    grid->addWidget(FFolderLabel, 2, 0, 1, 3);
    grid->addWidget(StaticText1, 3, 0, 1, 3);
    grid->addWidget(FFamilyLabel, 4, 0);
    grid->addWidget(FFeaturesLabel, 4, 1, 1, 2);
    grid->addWidget(ListBox1, 5, 0);
    grid->addWidget(Memo1, 5, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    grid->addLayout(buttons, 6, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    FillFamilyList(*ListBox1, FFamilies);
    // The catalog's first family is chosen when it is offered.
    if (!FFamilies.empty() && ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
    ShowFeatures();
    // textEdited fires for the user's typing but not for setText, so NameEdited can write the
    // corrected name back without calling itself.
    connect(Edit1, &QLineEdit::textEdited, this, &TFrmNewProject::NameEdited);
    // textChanged fires for setText as well, so a folder set by BrowseClick also passes through
    // here and refreshes the folder shown.
    connect(Edit2, &QLineEdit::textChanged, this, [this] {
        MyFolder = QDir::fromNativeSeparators(Edit2->text());
        RefreshFolder();
    });
    connect(Button1, &QPushButton::clicked, this, &TFrmNewProject::BrowseClick);
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TFrmNewProject::ShowFeatures);
    connect(Button2, &QPushButton::clicked, this, &TFrmNewProject::OkClick);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    // Buttons in a dialog are auto-default unless told otherwise, and the focused one would then
    // take Enter. Switching that off keeps Enter on OK, even with the focus on Browse or Cancel.
    for (QPushButton *button : {Button1, Button2, Button3})
        button->setAutoDefault(false);
    Button2->setDefault(true);
    Retranslate();
    // The location was given to Edit2 before its signal was connected, so the folder text has to
    // be filled once here.
    RefreshFolder();
    resize(560, 360);
}

void TFrmNewProject::Retranslate()
{
    setWindowTitle(_("New project"));
    FNameLabel->setText(_("Project name"));
    FLocationLabel->setText(_("Location"));
    FFolderLabel->setText(_("Project will be created in folder"));
    FFamilyLabel->setText(_("Controller Family"));
    FFeaturesLabel->setText(_("Features"));
    Button1->setText(_("&Browse"));
    Button2->setText(_("&OK"));
    Button3->setText(_("&Cancel"));
}

void TFrmNewProject::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}

void TFrmNewProject::NameEdited(const QString &text)
{
    const QString name = TypedProjectName(text);
    if (name != text) {
        // setText moves the cursor to the end, so its place is worked out first, less the
        // characters that were dropped. If the text shrinks from 6 to 5 characters with the cursor
        // at 4, it goes back to 4 - 1 = 3; std::max keeps it from going below 0.
        const int cursor = Edit1->cursorPosition() - int(text.size() - name.size());
        Edit1->setText(name);
        Edit1->setCursorPosition(std::max(0, cursor));
    }
    RefreshFolder();
}

void TFrmNewProject::RefreshFolder()
{
    StaticText1->setText(QDir::toNativeSeparators(NewProjectFolder(MyFolder, Edit1->text())));
}

void TFrmNewProject::BrowseClick()
{
    QString folder = MyFolder;
    if (!Dialogs().ChooseFolder(_("Folder for the project"), folder))
        return;
    MyFolder = QDir::fromNativeSeparators(folder);
    // If this changes the text, the handler of Edit2 sets MyFolder again and refreshes the folder
    // shown. A cancelled choice has returned above and leaves both as they were.
    Edit2->setText(QDir::toNativeSeparators(MyFolder));
}

void TFrmNewProject::ShowFeatures()
{
    const TControllerFamily *family = FamilyAt(*ListBox1, FFamilies);
    Memo1->setPlainText(family ? family->Features : QString());
}

void TFrmNewProject::OkClick()
{
    const QString folder = NewProjectFolder(MyFolder, Edit1->text());
    // Folder and name are stored before the check, so after a refusal ProjectFolder() and
    // ProjectName() hold the refused entries. Tag and SelectedFamily() change only on acceptance.
    FProjectFolder = folder;
    FProjectName = Edit1->text();
    const TControllerFamily *family = FamilyAt(*ListBox1, FFamilies);
    if (!AcceptNewProject(folder, FProjectName, family != nullptr, FFiles))
        return;
    FSelectedFamily = family;
    Tag = 1;
    accept();
}
