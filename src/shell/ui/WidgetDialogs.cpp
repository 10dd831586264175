/*
 * Shows message boxes, a password prompt and file choosers over FParent, and turns what the user
 * did into the result codes of the dialogs interface. The two button boxes remember the buttons
 * they add and compare them with the clicked one after exec. The prompt and choosers write their
 * reference argument on acceptance and leave it untouched on cancel, so callers can pass the
 * current value and test the returned bool.
 */
#include "shell/ui/WidgetDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace {

QMessageBox::Icon IconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

struct TButtonKind {
    TMsgDlgBtn Button;
    QMessageBox::ButtonRole Role;
    TModalResult Result;
    const char *PlatformCaption;
};

// MessageDlg walks this table, so its order is the order in which buttons are added, whatever the
// mask looks like. A null PlatformCaption takes the text from MessageDlgButtonCaption.
constexpr TButtonKind ButtonKinds[] = {
    {mbYes, QMessageBox::YesRole, TModalResult::mrYes, nullptr},
    {mbNo, QMessageBox::NoRole, TModalResult::mrNo, nullptr},
    {mbOK, QMessageBox::AcceptRole, TModalResult::mrOk, "OK"},
    {mbAll, QMessageBox::YesRole, TModalResult::mrAll, nullptr},
    {mbCancel, QMessageBox::RejectRole, TModalResult::mrCancel, nullptr},
};

// Expects the extension without its dot: "plan" with "qrj" becomes "plan.qrj". Any suffix counts
// as one already given, so "plan.old" stays, and so does "plan.v2".
QString WithDefaultExtension(const QString &fileName, const QString &defaultExt)
{
    if (fileName.isEmpty() || defaultExt.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + QLatin1Char('.') + defaultExt;
}

// A short message makes a narrow box, and the window manager then cuts its
// caption to nothing: the box keeps room for the caption and the title
// bar's buttons.
void KeepCaptionReadable(QMessageBox &box)
{
    constexpr int TitleBarButtons = 120;
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + TitleBarButtons;
    // QMessageBox sizes itself from its layout, so the width goes in as an extra bottom row of no
    // height across all columns. A caption 80 pixels wide asks for 200.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

TModalResult TWidgetDialogs::MessageDlg(const QString &message, TMsgDlgType type, TMsgDlgButtons buttons)
{
    QMessageBox box(IconOf(type), MessageDlgCaption(type), message, QMessageBox::NoButton, FParent);
    std::vector<std::pair<QAbstractButton *, TModalResult>> pressed;
    for (const TButtonKind &kind : ButtonKinds) {
        if (!(buttons & kind.Button))
            continue;
        const QString caption =
            kind.PlatformCaption ? QString::fromLatin1(kind.PlatformCaption) : MessageDlgButtonCaption(kind.Button);
        pressed.emplace_back(box.addButton(caption, kind.Role), kind.Result);
    }
    // A mask that matches no table entry still gets a button, and listing it here makes its click
    // return mrOk.
    if (pressed.empty())
        pressed.emplace_back(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole), TModalResult::mrOk);
    KeepCaptionReadable(box);
    box.exec();
    for (const auto &[button, result] : pressed)
        if (box.clickedButton() == button)
            return result;
    // Reached when the clicked button is none of those listed: the answer is mrCancel if the
    // caller offered Cancel, else mrNone.
    return buttons & mbCancel ? TModalResult::mrCancel : TModalResult::mrNone;
}

int TWidgetDialogs::Choose(const QString &message, TMsgDlgType type, const QStringList &choices, int defaultChoice)
{
    QMessageBox box(IconOf(type), MessageDlgCaption(type), message, QMessageBox::NoButton, FParent);
    std::vector<QAbstractButton *> buttons;
    for (const QString &choice : choices)
        buttons.push_back(box.addButton(choice, QMessageBox::ActionRole));
    if (!buttons.empty()) {
        // Out-of-range defaults are clamped: with three choices, 7 selects index 2 and -1 selects
        // index 0. The emptiness check above matters, since with no buttons the upper bound would
        // be -1 and back() undefined.
        box.setDefaultButton(
            qobject_cast<QPushButton *>(buttons[size_t(qBound(0, defaultChoice, int(buttons.size()) - 1))]));
        // Escape or closing the box counts as the last choice, so the order of the choices matters
        // to callers.
        box.setEscapeButton(buttons.back());
    }
    box.exec();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return int(i);
    // With an empty list Qt supplies its own OK button, which matches no index, so the result is
    // -1.
    return -1;
}

void TWidgetDialogs::ShowMessage(const QString &message)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), message, QMessageBox::Ok, FParent);
    KeepCaptionReadable(box);
    box.exec();
}

bool TWidgetDialogs::InputPassword(const QString &caption, const QString &prompt, QString &password)
{
    bool ok = false;
    const QString text = QInputDialog::getText(FParent, caption, prompt, QLineEdit::Password, QString(), &ok);
    // An accepted empty password also returns true; callers must use the result, not the text, to
    // detect cancelling.
    if (ok)
        password = text;
    return ok;
}

QStringList TWidgetDialogs::NameFilters(const QString &filter)
{
    QStringList filters;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts are read in pairs of text and patterns; a last text without patterns is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i];
        // The text's own bracketed pattern is cut off, because the full list is appended below:
        // "Project (*.qrj)|*.QRJ" gives "Project (*.qrj *.QRJ)".
        const int open = text.indexOf(QLatin1Char('('));
        if (open >= 0)
            text = text.left(open).trimmed();
        QStringList patterns;
        for (const QString &pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            patterns << pattern.toLower();
            // A pattern without letters, such as "*.*", is the same in both cases and is listed
            // once.
            if (pattern.toUpper() != pattern.toLower())
                patterns << pattern.toUpper();
        }
        filters << text + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

bool TWidgetDialogs::OpenFileName(const QString &caption, const QString &filter, const QString &defaultExt,
                                  QString &fileName)
{
    const QString chosen =
        QFileDialog::getOpenFileName(FParent, caption, fileName, NameFilters(filter).join(QStringLiteral(";;")));
    if (chosen.isEmpty())
        return false;
    fileName = WithDefaultExtension(chosen, defaultExt);
    return true;
}

bool TWidgetDialogs::SaveFileName(const QString &caption, const QString &filter, const QString &defaultExt,
                                  QString &fileName)
{
    const QString chosen =
        QFileDialog::getSaveFileName(FParent, caption, fileName, NameFilters(filter).join(QStringLiteral(";;")));
    if (chosen.isEmpty())
        return false;
    fileName = WithDefaultExtension(chosen, defaultExt);
    return true;
}

bool TWidgetDialogs::ChooseFolder(const QString &caption, QString &folder)
{
    const QString chosen = QFileDialog::getExistingDirectory(FParent, caption, folder);
    if (chosen.isEmpty())
        return false;
    folder = chosen;
    return true;
}

int TWidgetDialogs::ExecModal(QObject &dialog)
{
    auto *window = qobject_cast<QDialog *>(&dialog);
    // An object that is not a QDialog yields 0, the same value as QDialog::Rejected.
    return window ? window->exec() : 0;
}
