/*
 * Builds the About box: a general tab with name and version, a technical tab with a table about
 * the running program, and a link and a close button below them. The constructor creates the
 * widgets without their translated texts and then calls Retranslate, which fills these in and runs
 * again when the language changes. The caller supplies the system information program, whose path
 * decides whether its button is shown.
 */
#include "shell/ui/FormAbout.h"

#include "model/services/ProgramVersion.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

TFormAbout::TFormAbout(QString systemInfo, QWidget *parent) : QDialog(parent), FSystemInfo(std::move(systemInfo))
{
    setObjectName(QStringLiteral("FormAbout"));
    pcAbout = new QTabWidget(this);
    auto *general = new QWidget;
    Label2 = new QLabel(QStringLiteral("Brun K7 Soft"), general);
    QFont big = Label2->font();
    // The size follows the default font: 9 points become 18.
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    Label2->setFont(big);
    Version = new QLabel(general);
    auto *generalLayout = new QVBoxLayout(general);
    generalLayout->addStretch();
    generalLayout->addWidget(Label2, 0, Qt::AlignCenter);
    generalLayout->addWidget(Version, 0, Qt::AlignCenter);
    generalLayout->addStretch();

    auto *technical = new QWidget;
    lbFirstNameT = new QLabel(QStringLiteral("Brun K7 Soft"), technical);
    lbVer = new QLabel(technical);
    btSystemInfo = new QPushButton(technical);
    // An empty path means there is no program to start, so the button is hidden.
    btSystemInfo->setVisible(!FSystemInfo.isEmpty());
    sgBrunCorvel = new QTableWidget(3, 3, technical);
    sgBrunCorvel->setObjectName(QStringLiteral("sgBrunCorvel"));
    // The table's own headers are hidden because row 0 holds the headings as ordinary cells.
    sgBrunCorvel->horizontalHeader()->hide();
    sgBrunCorvel->verticalHeader()->hide();
    sgBrunCorvel->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgBrunCorvel->setFrameShape(QFrame::NoFrame);
    sgBrunCorvel->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    auto *technicalLayout = new QVBoxLayout(technical);
    auto *row = new QHBoxLayout;
    row->addWidget(lbFirstNameT);
    row->addWidget(lbVer);
    row->addStretch();
    row->addWidget(btSystemInfo);
    technicalLayout->addLayout(row);
    technicalLayout->addWidget(sgBrunCorvel);
    // The titles stay empty until Retranslate sets them by index, so this order must match the
    // indexes 0 and 1 there.
    pcAbout->addTab(general, QString());
    pcAbout->addTab(technical, QString());

    lbLink = new QLabel(this);
    lbLink->setTextFormat(Qt::RichText);
    // Both %1 marks take the same address, one as the link's target and one as its visible text.
    lbLink->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(WebAddress()));
    // The label emits linkActivated only while it does not open links itself, and the handler
    // connected below relies on that signal.
    lbLink->setOpenExternalLinks(false);
    btClose = new QPushButton(this);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lbLink);
    bottom->addStretch();
    bottom->addWidget(btClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcAbout, 1);
    layout->addLayout(bottom);

    const QString version = GetProgramVersionText();
    const QString program = QApplication::applicationFilePath();
    // The empty first row is needed: Retranslate writes through item(0, c), which is null for a
    // cell that never got an item. completeBaseName drops just the last suffix, so a file
    // "tool.v2.exe" would be listed as "tool.v2".
    const QString cells[2][3] = {{QString(), QString(), QString()},
                                 {QFileInfo(program).completeBaseName(), version, program}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            sgBrunCorvel->setItem(r, c, new QTableWidgetItem(cells[r][c]));
    for (int c = 0; c < 3; ++c) {
        sgBrunCorvel->item(1, c)->setBackground(QColor(0xEC, 0xEC, 0xFF));
        sgBrunCorvel->item(1, c)->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    // Enter then closes the box too.
    btClose->setDefault(true);
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btSystemInfo, &QPushButton::clicked, this, &TFormAbout::SystemInfoClick);
    connect(lbLink, &QLabel::linkActivated, this, [](const QString &link) { QDesktopServices::openUrl(QUrl(link)); });
    pcAbout->setCurrentIndex(0);
    // Runs once the table's items exist and before the columns are sized, so that the translated
    // headings count towards the column widths.
    Retranslate();
    sgBrunCorvel->resizeColumnsToContents();
    resize(520, 300);
}

QString TFormAbout::WebAddress()
{
    return QStringLiteral("https://www.k7soft.example/");
}

void TFormAbout::Retranslate()
{
    setWindowTitle(_("About Brun K7 Soft"));
    pcAbout->setTabText(0, _("General"));
    pcAbout->setTabText(1, _("Techinical Info"));
    Version->setText(_("Version") + QLatin1Char(' ') + GetProgramVersionText());
    lbVer->setText(Version->text());
    btSystemInfo->setText(_("System Info"));
    btClose->setText(_("&Close"));
    // N_ marks the words for translation but leaves them as they are; _ looks them up on each
    // call, so a changed language takes effect.
    const char *const headings[] = {N_("Name"), N_("Version"), N_("Path")};
    for (int c = 0; c < 3; ++c)
        sgBrunCorvel->item(0, c)->setText(_(headings[c]));
}

void TFormAbout::changeEvent(QEvent *event)
{
    // Of the widgets Retranslate uses, btClose is created last, so once it is set the others exist
    // as well.
    if (event->type() == QEvent::LanguageChange && btClose)
        Retranslate();
    QDialog::changeEvent(event);
}

// The program is started detached, so it keeps running after the box or the application closes. A
// false result brings the message.
void TFormAbout::SystemInfoClick()
{
    // The program was there when the box opened; it may be gone, or not
    // start, by the time the button is pressed.
    if (!FSystemInfo.isEmpty() && !QProcess::startDetached(FSystemInfo, {}))
        Dialogs().ShowMessage(_("Cannot start %1.").arg(FSystemInfo));
}
