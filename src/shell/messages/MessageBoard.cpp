/*
 * Keeps the state of the message window's two lists and announces changes through signals, so a
 * view only has to listen. New text is appended to a list, then selected, and a common message
 * also brings its list to the front. Activating a compiler message finds its POU in the open
 * project and hands the rung to a replaceable positioner. Reports from another thread wait in a
 * mutex-guarded slot until a queued call adds them on the board's own thread.
 */
#include "shell/messages/MessageBoard.h"

#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/log/LogManager.h"
#include "model/services/CurrentController.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"

namespace {

// The rung, with the cursor on the element and pin the message names when
// the rung still has them.
void ShowOnRung(TPOULadder &pou, int rung, TRungPlace place)
{
    // Messages count rungs from 1 and the list from 0. The caller must have checked the range, as
    // Activate does.
    TRung *shown = pou.Rungs.Items(rung - 1);
    const TLadderBlocks &elements = shown->LadderBlocks;
    TLadderBlock *element =
        place.Element >= 0 && place.Element < elements.Count() ? elements.Items(place.Element) : nullptr;
    // If the element is gone, the pin means nothing and -1 is passed with the null element.
    pou.Position(shown, element, element ? place.Pin : -1);
}

TRungPositioner &Positioner()
{
    // The local static is created on first use, so a positioner can be installed at any time.
    static TRungPositioner positioner = ShowOnRung;
    return positioner;
}

// The POU of the open project at that address; entries outlive projects
// and POUs, so their pointer is only compared, never followed.
TPOU *FindOpenPou(const TPOU *pou)
{
    const TProject *project = CurrentProject();
    if (!project || !pou)
        return nullptr;
    for (int c = 0; c < project->Controllers().Count(); ++c) {
        const TApp *app = project->Controllers()[c]->App();
        // A controller without an App is passed over.
        for (int i = 0; app && i < app->GetPOUCount(); ++i)
            if (app->GetItem(i) == pou)
                return app->GetItem(i);
    }
    return nullptr;
}

} // namespace

void SetRungPositioner(TRungPositioner positioner)
{
    // An empty function restores the default, so Activate always has something to call.
    Positioner() = positioner ? std::move(positioner) : TRungPositioner(ShowOnRung);
}

TMessageBoard::TMessageBoard(QObject *parent) : QObject(parent)
{
}

void TMessageBoard::PutMessage(const QString &text)
{
    // Select receives the row that AppendCapped returns, since dropping old lines makes a plain
    // count unreliable.
    Select(TMessageList::Messages, FMessages.AppendCapped(text));
    BringToFront(TMessageList::Messages);
}

void TMessageBoard::ClearMessages()
{
    ClearList(TMessageList::Messages);
}

void TMessageBoard::ClearFront()
{
    if (FFront == TMessageList::Messages)
        ClearMessages();
    else if (LogManager())
        LogManager()->Clear();
    else
        ClearList(TMessageList::Build);
}

// Lines without a compiler entry, and severities other than error and warning, return false.
bool TMessageBoard::Activate(TMessageList list, int row)
{
    const auto *entry = dynamic_cast<const TPouLog *>(Lines(list).Entry(row));
    if (!entry || (entry->Severity != esError && entry->Severity != esWarning))
        return false;
    auto *pou = dynamic_cast<TPOULadder *>(FindOpenPou(entry->Pou));
    // The POU may have been edited since the message was written, so the rung number is checked
    // against its present count.
    if (!pou || entry->LineNumber < 1 || entry->LineNumber > pou->Rungs.Count())
        return false;
    Positioner()(*pou, entry->LineNumber, entry->Place);
    return true;
}

void TMessageBoard::Select(TMessageList list, int row)
{
    (list == TMessageList::Messages ? FMessagesRow : FBuildRow) = row;
    emit CurrentChanged(list, row);
}

void TMessageBoard::PostSupervisoryReport(const QString &controllerName, const QString &text)
{
    {
        QMutexLocker lock(&FPendingLock);
        FPending = true;
        FPendingController = controllerName;
        FPendingText = text;
    }
    // Every post queues a call, but the slot holds one report. After two quick posts the first
    // call takes the newer text and the second finds FPending false.
    QMetaObject::invokeMethod(this, &TMessageBoard::TakeSupervisoryReport, Qt::QueuedConnection);
}

void TMessageBoard::TakeSupervisoryReport()
{
    QString line;
    {
        QMutexLocker lock(&FPendingLock);
        if (!FPending)
            return;
        FPending = false;
        line = QLatin1Char('[') + FPendingController + QLatin1Char(']') + FPendingText;
    }
    // Called after the lock is released, because PutMessage emits signals and a slot that posted a
    // report would otherwise block on the same mutex.
    PutMessage(line);
}

int TMessageBoard::AppendLine(TMessageList list, const QString &text)
{
    const int row = Lines(list).Append(text);
    Select(list, row);
    return row;
}

void TMessageBoard::SetLineEntry(TMessageList list, int line, const TLog *entry)
{
    Lines(list).SetEntry(line, entry);
}

void TMessageBoard::ClearList(TMessageList list)
{
    Lines(list).Clear();
    // The old row number no longer refers to a line, so the selection is reset to -1 and
    // announced.
    Select(list, -1);
}

void TMessageBoard::BringToFront(TMessageList list)
{
    FFront = list;
    emit FrontChanged(list);
}

void TMessageBoard::ShowWindow()
{
    emit ShowRequested();
}
