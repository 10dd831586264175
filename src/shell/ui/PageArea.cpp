/*
 * Hosts each window directly as a page of the QTabWidget, so finding one is a plain index lookup
 * and no second list has to be kept in step. The tab's close button and CloseProjectTabs both end
 * in CloseTabForm, where a property on the window decides between deleting and keeping it. A
 * change of the current tab is passed on as ActiveFormChanged.
 */
#include "shell/ui/PageArea.h"

#include "shell/commands/CatchBoundary.h"

#include <QVariant>

namespace {
// A window that never had this property set reads as false, so deletion on close is the default.
const char KeepOnCloseProperty[] = "k7KeepOnClose";
}

TPageArea::TPageArea(QWidget *parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("PageControl1"));
    setTabsClosable(true);
    setMovable(false);
    setDocumentMode(true);
    connect(this, &QTabWidget::tabCloseRequested, this, [this](int index) {
        Guarded([&] {
            if (QWidget *form = widget(index))
                CloseTabForm(form);
        });
    });
    connect(this, &QTabWidget::currentChanged, this, [this] { emit ActiveFormChanged(ActiveForm()); });
}

void TPageArea::SetKeepOnClose(QWidget *form, bool keep)
{
    if (form)
        form->setProperty(KeepOnCloseProperty, keep);
}

int TPageArea::IndexOfForm(const QWidget *form) const
{
    return form ? indexOf(const_cast<QWidget *>(form)) : -1;
}

int TPageArea::CreateTab(QWidget *form)
{
    QWidget *page = form ? form : new QWidget(this);
    const int index = addTab(page, form ? form->windowTitle() : QString());
    page->show();
    setCurrentIndex(index);
    return index;
}

// Null is ignored here, whereas CreateTab would add an empty page for it.
void TPageArea::ShowTabForm(QWidget *form)
{
    if (!form)
        return;
    const int index = IndexOfForm(form);
    if (index >= 0)
        setCurrentIndex(index);
    else
        CreateTab(form);
}

void TPageArea::RenameTabForm(QWidget *form, const QString &newName)
{
    if (!form)
        return;
    form->setWindowTitle(newName);
    RefreshTabForm(form);
}

void TPageArea::RefreshTabForm(QWidget *form)
{
    const int index = IndexOfForm(form);
    if (index >= 0)
        setTabText(index, form->windowTitle());
}

void TPageArea::CloseTabForm(QWidget *form)
{
    const int index = IndexOfForm(form);
    if (index < 0)
        return;
    // removeTab only takes the page out and does not delete the widget, so the form is still valid
    // below.
    removeTab(index);
    if (form->property(KeepOnCloseProperty).toBool()) {
        form->hide();
        // After removeTab the form still has a parent inside the tab widget and would be destroyed
        // with it; the new parent lets it outlive the page area.
        form->setParent(window());
        form->hide();
    } else {
        form->close();
        // Deletion waits for the event loop, so code of the form that is still on the call stack
        // can finish.
        form->deleteLater();
        form->setParent(nullptr);
    }
}

bool TPageArea::FormExists(const QWidget *form) const
{
    return IndexOfForm(form) >= 0;
}

QWidget *TPageArea::FormOfTypeExists(const QMetaObject &type) const
{
    // Meta-objects are compared by address, so a page of a derived class with its own Q_OBJECT
    // does not match.
    for (int i = 0; i < count(); ++i)
        if (widget(i)->metaObject() == &type)
            return widget(i);
    return nullptr;
}

QWidget *TPageArea::ActiveForm() const
{
    return currentWidget();
}

void TPageArea::ForceTab(int index)
{
    if (index >= 0 && index < count())
        setCurrentIndex(index);
}

void TPageArea::CloseProjectTabs(const std::function<bool(QWidget *)> &keep)
{
    // The index advances only past kept pages, because closing one shifts the rest down: with the
    // page at 1 closed, the former page 2 is examined at 1 next.
    for (int i = 0; i < count();) {
        QWidget *form = widget(i);
        // An empty page (CreateTab(nullptr)) holds no window and stays.
        if ((keep && keep(form)) || form->metaObject() == &QWidget::staticMetaObject) {
            ++i;
            continue;
        }
        CloseTabForm(form);
    }
}
