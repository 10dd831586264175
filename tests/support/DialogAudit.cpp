#include "support/DialogAudit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace K7Test {

namespace {

// Inside a scrolled area a control may lie out of view on purpose.
bool Scrolled(const QWidget &control, const QWidget &window)
{
    for (const QWidget *w = control.parentWidget(); w && w != &window; w = w->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(w) || w->objectName() == QLatin1String("qt_scrollarea_viewport"))
            return true;
    return false;
}

QString TextOf(const QWidget &control)
{
    if (const auto *label = qobject_cast<const QLabel *>(&control))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(&control))
        return button->text();
    if (const auto *box = qobject_cast<const QGroupBox *>(&control))
        return box->title();
    if (const auto *combo = qobject_cast<const QComboBox *>(&control))
        return combo->currentText();
    return {};
}

// The size the control needs to show its whole text.
QSize Needed(const QWidget &control)
{
    if (const auto *label = qobject_cast<const QLabel *>(&control)) {
        if (label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull())
            return {};
        return label->minimumSizeHint();
    }
    // The edit box inside an editable drop-down is the drop-down's to size.
    if ((qobject_cast<const QLineEdit *>(&control) && !qobject_cast<const QComboBox *>(control.parentWidget())) ||
        qobject_cast<const QComboBox *>(&control))
        return {0, control.minimumSizeHint().height()};
    if (TextOf(control).isEmpty())
        return {};
    // A push button may be narrower than the style's default width, as
    // long as its caption fits between its frame's margins.
    if (qobject_cast<const QPushButton *>(&control) || qobject_cast<const QToolButton *>(&control)) {
        const QFontMetrics metrics(control.font());
        return {metrics.horizontalAdvance(QString(TextOf(control)).remove(QLatin1Char('&'))) + 8, 0};
    }
    if (qobject_cast<const QAbstractButton *>(&control))
        return control.minimumSizeHint();
    if (const auto *box = qobject_cast<const QGroupBox *>(&control)) {
        if (box->title().isEmpty())
            return {};
        const QFontMetrics metrics(box->font());
        return {metrics.horizontalAdvance(box->title()) + 16, 0};
    }
    return {};
}

QString Describe(const QWidget &control)
{
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QLatin1String(control.metaObject()->className()), control.objectName(), TextOf(control));
}

// The controls whose texts a neighbour could cover.
bool ShowsText(const QWidget &control)
{
    return qobject_cast<const QLabel *>(&control) || qobject_cast<const QAbstractButton *>(&control) ||
           qobject_cast<const QLineEdit *>(&control) || qobject_cast<const QComboBox *>(&control);
}

// Text controls of one parent lying over each other.
void AddOverlaps(const QWidget &window, QStringList &faults)
{
    QList<const QWidget *> parents{&window};
    for (const QWidget *child : window.findChildren<QWidget *>())
        parents << child;
    for (const QWidget *parent : parents) {
        if (qobject_cast<const QComboBox *>(parent))
            continue;
        QList<const QWidget *> shown;
        for (const QObject *child : parent->children()) {
            const auto *control = qobject_cast<const QWidget *>(child);
            if (control && control->isVisible() && !control->isWindow() && ShowsText(*control))
                shown << control;
        }
        for (int i = 0; i < shown.size(); ++i)
            for (int j = i + 1; j < shown.size(); ++j)
                if (shown[i]->geometry().intersects(shown[j]->geometry()))
                    faults << Describe(*shown[i]) + QStringLiteral(" lies over ") + Describe(*shown[j]);
    }
}

} // namespace

QStringList ClippedControls(const QWidget &window)
{
    QStringList faults;
    const QRect inside = window.rect();
    for (const QWidget *control : window.findChildren<QWidget *>()) {
        if (!control->isVisible() || control->isWindow() || Scrolled(*control, window) ||
            qobject_cast<const QTabBar *>(control->parentWidget()))
            continue;
        const QString name = Describe(*control);
        const QRect rect(control->mapTo(&window, QPoint(0, 0)), control->size());
        if (!inside.contains(rect))
            faults << name + QStringLiteral(" reaches past the window's edge");
        const QSize needed = Needed(*control);
        if (control->width() + 1 < needed.width() || control->height() + 1 < needed.height())
            faults << name + QStringLiteral(" is %1x%2, needs %3x%4")
                                 .arg(control->width())
                                 .arg(control->height())
                                 .arg(needed.width())
                                 .arg(needed.height());
    }
    AddOverlaps(window, faults);
    return faults;
}

bool EscapeCancels(QDialog &dialog)
{
    dialog.activateWindow();
    QWidget *focus = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
    QTest::keyClick(focus, Qt::Key_Escape);
    QApplication::processEvents();
    return !dialog.isVisible() && dialog.result() == QDialog::Rejected;
}

bool EnterPresses(QDialog &dialog, const QString &caption)
{
    QPushButton *target = nullptr;
    for (QPushButton *button : dialog.findChildren<QPushButton *>())
        if (button->isVisible() && button->text().remove(QLatin1Char('&')) == caption)
            target = button;
    if (!target)
        return false;
    // Which button Enter presses is looked at, not what that button does
    // (an upload, a print): the button keeps only this test's handler.
    QObject::disconnect(target, &QPushButton::clicked, nullptr, nullptr);
    bool pressed = false;
    const QMetaObject::Connection spy = QObject::connect(target, &QPushButton::clicked, [&pressed] { pressed = true; });
    dialog.activateWindow();
    QWidget *focus = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
    QTest::keyClick(focus, Qt::Key_Return);
    QApplication::processEvents();
    QObject::disconnect(spy);
    return pressed;
}

} // namespace K7Test
