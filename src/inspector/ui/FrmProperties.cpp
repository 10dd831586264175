/*
 * Fills a panel with the property grid and keeps the strings editor installed for as long as the
 * panel lives. A language change renews the title here and the rest through the inspector, and
 * hiding the panel first drops an edit in progress.
 */
#include "inspector/ui/FrmProperties.h"

#include "inspector/Inspector.h"
#include "inspector/ui/FrmStringsEditor.h"
#include "inspector/ui/PropertyGrid.h"
#include "platform/Translate.h"

#include <QVBoxLayout>

TFrmProperties::TFrmProperties(TInspector &inspector, QWidget *parent) : QWidget(parent), FInspector(inspector)
{
    setObjectName(QStringLiteral("FrmProperties"));
    setWindowTitle(_("Properties"));
    FView = new TPropertyGrid(inspector, this);
    FStringsEditor = std::make_unique<TWidgetStringsEditor>(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FView);
    resize(202, 329);
}

// Defined here because the header only declares TWidgetStringsEditor, and unique_ptr needs the
// complete type to delete it.
TFrmProperties::~TFrmProperties() = default;

void TFrmProperties::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        setWindowTitle(_("Properties"));
        FInspector.Retranslate();
    }
    QWidget::changeEvent(event);
}

void TFrmProperties::hideEvent(QHideEvent *event)
{
    // An item being edited is left as it was.
    FView->CancelEdit();
    QWidget::hideEvent(event);
}
