/*
 * Asks for a target family and a new project file, then has the open project converted into that
 * file. The constructor fills FTargets and the combo box in the same order, so the box's index is
 * also the index into FTargets. OkClick() checks the choice and the file name before it converts,
 * and sets Tag only after a successful conversion.
 */
#include "shell/ui/FrmChangeFamily.h"

#include "hardware/catalog/ControllerFamily.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"
#include "project/project/Project.h"
#include "shell/desktop/FamilyChoices.h"
#include "shell/desktop/ProjectCreation.h"
#include "shell/desktop/ProjectDialogRules.h"
#include "shell/project/ProjectSession.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TFrmChangeFamily::TFrmChangeFamily(TProjectSession &session, const TControllerFamilies &families, IProjectFiles &files,
                                   QWidget *parent)
    : QDialog(parent), FSession(session), FFiles(files)
{
    setObjectName(QStringLiteral("FrmChangeFamily"));
    FHeading = new QLabel(this);
    FHeading->setWordWrap(true);
    FFamilyLabel = new QLabel(this);
    FTargetLabel = new QLabel(this);
    FFileLabel = new QLabel(this);
    StaticText1 = new QLabel(this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setFrameShape(QFrame::StyledPanel);
    StaticText1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setText(QStringLiteral("..."));
    Button1 = new QPushButton(this);
    Button2 = new QPushButton(this);
    auto *grid = new QGridLayout(this);
    grid->addWidget(FHeading, 0, 0, 1, 3);
    grid->addWidget(FFamilyLabel, 1, 0);
    grid->addWidget(StaticText1, 1, 1, 1, 2);
    grid->addWidget(FTargetLabel, 2, 0);
    grid->addWidget(ComboBox1, 2, 1, 1, 2);
    grid->addWidget(FFileLabel, 3, 0);
    grid->addWidget(Edit2, 3, 1);
    grid->addWidget(SpeedButton1, 3, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    grid->setRowStretch(4, 1);
    grid->addLayout(buttons, 5, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    // Without an open project or a known family, FTargets and the combo box stay empty, and OK
    // stops at its first check.
    if (const TProject *project = session.Project())
        actualFamily = ProjectFamily(*project);
    if (actualFamily) {
        StaticText1->setText(actualFamily->Name);
        FTargets = ChangeFamilyTargets(families, actualFamily);
        for (const TControllerFamily *family : FTargets)
            ComboBox1->addItem(_(family->ShowName));
    }
    // A combo box selects its first entry by itself when it is filled; clearing that makes the
    // user pick the family.
    ComboBox1->setCurrentIndex(-1);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmChangeFamily::BrowseClick);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TFrmChangeFamily::OkClick);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    Retranslate();
    resize(520, 200);
}

void TFrmChangeFamily::Retranslate()
{
    setWindowTitle(_("Change Controllers Family"));
    FHeading->setText(_("Select a new family and file path to save the converted project ."));
    FFamilyLabel->setText(_("Family of this project"));
    FTargetLabel->setText(_("Change for"));
    FFileLabel->setText(_("New project file"));
    Button1->setText(_("OK"));
    Button2->setText(_("Cancel"));
}

void TFrmChangeFamily::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}

// Blank input stays empty instead of turning into a bare extension. " work/line " gives
// "work/line.qrj".
QString TFrmChangeFamily::FileName() const
{
    const QString typed = QDir::fromNativeSeparators(Edit2->text().trimmed());
    return typed.isEmpty() ? typed : WithProjectExtension(typed);
}

void TFrmChangeFamily::BrowseClick()
{
    if (!FSession.Project())
        return;
    // The variable carries the starting place in and the chosen file out: the file typed so far,
    // or the project's folder when none is typed.
    QString file = FileName().isEmpty() ? FSession.Project()->Folder : FileName();
    if (Dialogs().SaveFileName(_("Save As"), _("K7 Project Files (*.qrj)|*.QRJ"), QStringLiteral("qrj"), file))
        Edit2->setText(QDir::toNativeSeparators(WithProjectExtension(file)));
}

void TFrmChangeFamily::OkClick()
{
    const int target = ComboBox1->currentIndex();
    // Covers both "nothing selected" (-1) and an index beyond the list, so the access to FTargets
    // below stays in range.
    if (target < 0 || size_t(target) >= FTargets.size()) {
        Dialogs().ShowMessage(_("Select a destination family."));
        return;
    }
    if (!actualFamily) {
        Dialogs().ShowMessage(_("There is not any controller in project"));
        return;
    }
    // A refused file name leaves the dialog open, so that another can be typed.
    if (!AcceptConvertedFile(FileName(), FFiles))
        return;
    const TBusyCursor busy;
    // A failed conversion closes the dialog as if cancelled, with Tag still 0, whereas the checks
    // above keep it open.
    if (!ConvertProject(FSession, FTargets[size_t(target)], FileName())) {
        reject();
        return;
    }
    // Set before accept(), so the caller finds it when the dialog has ended.
    Tag = 1;
    accept();
}
