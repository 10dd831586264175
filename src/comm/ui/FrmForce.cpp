/*
 * Provides a variable chooser and two dialogs built on it, one that forces variables and one that
 * writes a value. In the chooser a controller fills the scopes, a scope fills the instances, and
 * GetVariableAddress turns the selection and the typed name into an address. The dialogs apply
 * that address to the controller's online session and return an empty message for success or a
 * text to show. The force list is rebuilt from the session's forced tags, read under their
 * semaphore.
 */
#include "comm/ui/FrmForce.h"

#include "comm/online/OnlineSession.h"
#include "comm/online/Supervisory.h"
#include "comm/supervision/ForcedTags.h"
#include "model/pou/POU.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Without a selection there is no data and the result is nullptr. The cast is unchecked: T must be
// the type whose pointer was stored as void * when the list was filled.
template <typename T> T *ObjectOf(const QComboBox *list)
{
    return static_cast<T *>(list->currentData().value<void *>());
}

} // namespace

// --- the chooser ---

TVariableChooser::TVariableChooser(QWidget *parent)
    : QWidget(parent), FControllers(new QComboBox(this)), FScopes(new QComboBox(this)), FInstances(new QComboBox(this)),
      FVariable(new QLineEdit(this))
{
    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(_("Controller"), FControllers);
    form->addRow(_("Scope"), FScopes);
    form->addRow(_("Instance"), FInstances);
    form->addRow(_("Variable"), FVariable);
    // activated fires on the user's choice only, not on setCurrentIndex, so the Select methods
    // call the follow-up steps themselves.
    connect(FControllers, &QComboBox::activated, this, [this] { ControllerChosen(); });
    connect(FScopes, &QComboBox::activated, this, [this] { ScopeChosen(); });
}

void TVariableChooser::AddRow(const QString &label, QWidget *field)
{
    static_cast<QFormLayout *>(layout())->addRow(label, field);
}

// Disabling also drops the selection, so that GetPou and GetFatIndex do not report a choice from a
// disabled list.
void TVariableChooser::ComboEnabling(QComboBox *list, bool enabled)
{
    if (!enabled)
        list->setCurrentIndex(-1);
    list->setEnabled(enabled);
    list->setStyleSheet(enabled ? QStringLiteral("QComboBox { background: white; }")
                                : QStringLiteral("QComboBox { background: silver; }"));
}

// A null project leaves the lists empty. The entries hold plain pointers, valid only as long as
// the project's controllers live.
void TVariableChooser::MountControllers(TProject *project)
{
    FControllers->clear();
    for (int i = 0; project && i < project->Controllers().Count(); ++i) {
        TController *controller = project->Controllers()[i];
        FControllers->addItem(controller->Name(), QVariant::fromValue<void *>(controller));
    }
    FControllers->setCurrentIndex(-1);
    FScopes->clear();
    FInstances->clear();
    ComboEnabling(FScopes, false);
    ComboEnabling(FInstances, false);
}

void TVariableChooser::ControllerChosen()
{
    FScopes->clear();
    if (TController *controller = GetController())
        for (const TScopeEntry &entry : MountScopes(*controller))
            FScopes->addItem(entry.Text, QVariant::fromValue<void *>(entry.Pou));
    ComboEnabling(FScopes, true);
    // Filling the list selects its first entry, so the selection is cleared to make the user
    // choose a scope.
    FScopes->setCurrentIndex(-1);
    ComboEnabling(FInstances, false);
    emit ControllerChanged();
}

void TVariableChooser::ScopeChosen()
{
    FInstances->clear();
    TPOU *pou = GetPou();
    if (!pou) {
        ComboEnabling(FInstances, false);
        return;
    }
    // A POU can only come from a scope list filled for a chosen controller, so GetController() is
    // not null here.
    for (const TInstanceEntry &entry : MountInstances(*GetController(), pou))
        FInstances->addItem(entry.Text, entry.FatIndex);
    ComboEnabling(FInstances, true);
    // Only a function with a single instance is preselected; in other cases the user has to
    // choose, even from one entry.
    FInstances->setCurrentIndex(FInstances->count() == 1 && pou->Kind() == kinFunction ? 0 : -1);
}

void TVariableChooser::SelectController(TController *controller)
{
    FControllers->setCurrentIndex(FControllers->findData(QVariant::fromValue<void *>(controller)));
    ControllerChosen();
}

void TVariableChooser::SelectPou(TPOU *pou)
{
    if (!pou) {
        FScopes->setCurrentIndex(FScopes->count() > 0 ? 0 : -1);
        return;
    }
    FScopes->setCurrentIndex(FScopes->findData(QVariant::fromValue<void *>(pou)));
    ScopeChosen();
}

void TVariableChooser::SelectInstance(int fatIndex)
{
    FInstances->setCurrentIndex(FInstances->findData(fatIndex));
}

TController *TVariableChooser::GetController() const
{
    return ObjectOf<TController>(FControllers);
}

// Entry 0 counts as no POU, just like an empty selection, so a null result does not tell the two
// apart.
TPOU *TVariableChooser::GetPou() const
{
    return FScopes->currentIndex() <= 0 ? nullptr : ObjectOf<TPOU>(FScopes);
}

int TVariableChooser::GetFatIndex() const
{
    return FInstances->currentIndex() < 0 ? -1 : FInstances->currentData().toInt();
}

// Gathers the selection without checking it; the free function of the same name does the lookup.
// The leading :: is needed because this method hides that function.
bool TVariableChooser::GetVariableAddress(TVariableAddress &result, QString &message) const
{
    TVariableQuery query;
    query.Controller = GetController();
    query.Pou = GetPou();
    query.FatIndex = GetFatIndex();
    query.InstanceText = FInstances->currentText();
    query.VarName = FVariable->text();
    return ::GetVariableAddress(query, result, message);
}

// --- the force dialog ---

TFrmForce::TFrmForce(QWidget *parent)
    : QDialog(parent), FChooser(new TVariableChooser(this)), FList(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("FrmForce"));
    setWindowTitle(_("Force BOOLEAN variable"));
    FList->setColumnCount(2);
    FList->setHeaderLabels({_("Variable"), _("Force")});
    FList->setRootIsDecorated(false);
    connect(FList, &QTreeWidget::itemClicked, this, [this] { RowClicked(); });
    connect(FChooser, &TVariableChooser::ControllerChanged, this, &TFrmForce::RefreshDisplay);
    auto *buttons = new QHBoxLayout;
    const std::pair<QString, TForceStatus> forces[] = {
        {_("Force TRUE"), fosOn}, {_("Force FALSE"), fosOff}, {_("Reset Force"), fosNone}};
    for (const auto &[text, status] : forces) {
        auto *button = new QPushButton(text, this);
        // Keeps Enter in a field from pressing a force button; OK below keeps the dialog's
        // automatic default.
        button->setAutoDefault(false);
        // The init-capture copies the status into each handler; before C++20 a structured binding
        // cannot be captured by its plain name.
        connect(button, &QPushButton::clicked, this, [this, status = status] {
            const QString message = ForceVariable(status);
            if (!message.isEmpty())
                Dialogs().ShowMessage(message);
        });
        buttons->addWidget(button);
    }
    auto *resetAll = new QPushButton(_("Reset All Forces"), this);
    resetAll->setAutoDefault(false);
    connect(resetAll, &QPushButton::clicked, this, &TFrmForce::ResetAllForces);
    buttons->addWidget(resetAll);
    auto *ok = new QPushButton(_("OK"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FChooser);
    layout->addWidget(FList);
    layout->addLayout(buttons);
}

void TFrmForce::Initialize()
{
    FChooser->MountControllers(FProject);
}

void TFrmForce::SetVariableText(const QString &text)
{
    FChooser->VariableEdit()->setText(text);
}

// The variable is resolved first, so nothing is forced when the fields are wrong. The list is
// refreshed whether or not forcing succeeded, and the busy object ends on return, before the
// button's handler opens its message box.
QString TFrmForce::ForceVariable(TForceStatus status)
{
    TVariableAddress variable;
    QString message;
    if (!FChooser->GetVariableAddress(variable, message))
        return message;
    const TBusyCursor busy;
    message = ::ForceVariable(Session(), variable, status);
    RefreshDisplay();
    return message;
}

// Null when no controller is chosen or no supervisory is set. It is looked up on each use, so the
// dialog follows the chosen controller and keeps no session pointer.
TOnlineSession *TFrmForce::Session() const
{
    TController *controller = FChooser->GetController();
    return controller && FSupervisory ? FSupervisory->Session(controller) : nullptr;
}

void TFrmForce::ResetAllForces()
{
    TOnlineSession *session = Session();
    if (!session)
        return;
    const TBusyCursor busy;
    session->ForcedTags()->ResetAll();
    RefreshDisplay();
}

// The list is cleared first, so that without a session it is empty instead of still showing
// another controller's forces.
void TFrmForce::RefreshDisplay()
{
    FList->clear();
    TOnlineSession *session = Session();
    if (!session)
        return;
    TForcedTags *forced = session->ForcedTags();
    QMutexLocker lock(&forced->Semaphore());
    for (int i = 0; i < forced->Count(); ++i) {
        const TForcedTag *entry = forced->Item(i);
        const QString state = entry->Status == fosOn    ? _("True")
                              : entry->Status == fosOff ? _("False")
                                                        : _("Reseting...");
        auto *row = new QTreeWidgetItem(FList, {entry->Location + QLatin1Char('.') + entry->Name, state});
        // The row may outlive its entry, so RowClicked looks this pointer up among the forced tags
        // before using it.
        row->setData(0, Qt::UserRole, QVariant::fromValue<void *>(const_cast<TForcedTag *>(entry)));
    }
    // The location comes first: a narrow column would show it and elide
    // the variable's name.
    FList->resizeColumnToContents(0);
}

// A hidden dialog is left alone; its rows stay as last built until the next refresh.
void TFrmForce::ForcesChanged()
{
    if (isVisible())
        RefreshDisplay();
}

void TFrmForce::RowClicked()
{
    QTreeWidgetItem *row = FList->currentItem();
    TOnlineSession *session = Session();
    if (!row || !session)
        return;
    auto *entry = static_cast<TForcedTag *>(row->data(0, Qt::UserRole).value<void *>());
    TForcedTags *forced = session->ForcedTags();
    QMutexLocker lock(&forced->Semaphore());
    // This check has to come under the lock and before the first dereference, as the entry may
    // have been removed since the row was built.
    if (!forced->Exits(entry))
        return;
    // These calls do not emit ControllerChanged. If they did, RefreshDisplay would clear the list
    // and lock the same semaphore again while it is held here.
    FChooser->SelectPou(const_cast<TPOU *>(entry->Pou));
    FChooser->SelectInstance(entry->InstanceIndex);
    FChooser->VariableEdit()->setText(entry->Name);
}

// --- the editors' set-value dialog ---

TFrmSetSupervisionValue::TFrmSetSupervisionValue(TProject *project, TSupervisory *supervisory, QWidget *parent)
    : QDialog(parent), FSupervisory(supervisory), FChooser(new TVariableChooser(this)), FValue(new QLineEdit(this))
{
    setObjectName(QStringLiteral("FrmSetSupervisionValue"));
    setWindowTitle(_("Set Value"));
    FChooser->MountControllers(project);
    FChooser->AddRow(_("Value"), FValue);
    auto *ok = new QPushButton(_("OK"), this);
    auto *apply = new QPushButton(_("Apply"), this);
    auto *cancel = new QPushButton(_("Cancel"), this);
    ok->setDefault(true);
    apply->setAutoDefault(false);
    cancel->setAutoDefault(false);
    // Shows the message if there is one and returns true when there is none, which lets OK close
    // the dialog on success and keep it open after a failure.
    auto report = [](const QString &message) {
        if (!message.isEmpty())
            Dialogs().ShowMessage(message);
        return message.isEmpty();
    };
    connect(ok, &QPushButton::clicked, this, [this, report] {
        if (report(Apply()))
            accept();
    });
    connect(apply, &QPushButton::clicked, this, [this, report] { report(Apply()); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(apply);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FChooser);
    layout->addLayout(buttons);
}

// An empty variable or value returns no message and writes nothing, so OK then just closes the
// dialog.
QString TFrmSetSupervisionValue::Apply()
{
    if (FChooser->VariableEdit()->text().isEmpty() || FValue->text().isEmpty())
        return QString();
    TVariableAddress variable;
    QString message;
    if (!FChooser->GetVariableAddress(variable, message))
        return message;
    const TBusyCursor busy;
    TController *controller = FChooser->GetController();
    message = SetVariableValue(controller && FSupervisory ? FSupervisory->Session(controller) : nullptr, variable,
                               FValue->text());
    if (message.isEmpty())
        QThread::msleep(200);
    return message;
}
