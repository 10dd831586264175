#include "shell/project/FileWorkThread.h"

#include "model/archive/EntryProgress.h"
#include "model/log/LogManager.h"
#include "model/services/LibraryWindow.h"
#include "model/services/ProjectTree.h"
#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace {

bool OnWindowThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// How many of the work's questions the window thread is answering now: a
// user typing a password or reading a message is not kept waiting by the
// work, so its progress does not show over the question.
int GAnswering = 0;
// Called on the window thread as it starts answering one: a progress the
// work showed before it asked is taken down until the answer is given.
std::function<void()> *GOnAnswering = nullptr;

// Calls `call` on the window thread and waits for it.
template <class TCall> void PassOver(TCall call)
{
    if (OnWindowThread()) {
        call();
        return;
    }
    // An exception belongs to the work that asked, not to Qt's event
    // dispatch, where it would end the program.
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            ++GAnswering;
            const auto answered = qScopeGuard([] { --GAnswering; });
            if (GOnAnswering)
                (*GOnAnswering)();
            try {
                call();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

// What `ask` answers, asked on the window thread; the answer holds `none`
// until it comes.
template <class TAsk, class T = std::invoke_result_t<TAsk &>> T Answer(TAsk ask, T none = T{})
{
    T answer = none;
    PassOver([&] { answer = ask(); });
    return answer;
}

// The dialogs of the window, asked from the work's thread.
class TPassedDialogs : public IDialogs {
public:
    explicit TPassedDialogs(IDialogs &window) : FWindow(window) {}

    TModalResult MessageDlg(const QString &message, TMsgDlgType type, TMsgDlgButtons buttons) override
    {
        return Answer([&] { return FWindow.MessageDlg(message, type, buttons); });
    }
    int Choose(const QString &message, TMsgDlgType type, const QStringList &choices, int defaultChoice) override
    {
        return Answer([&] { return FWindow.Choose(message, type, choices, defaultChoice); });
    }
    void ShowMessage(const QString &message) override
    {
        PassOver([&] { FWindow.ShowMessage(message); });
    }
    bool InputPassword(const QString &caption, const QString &prompt, QString &password) override
    {
        return Answer([&] { return FWindow.InputPassword(caption, prompt, password); });
    }
    bool OpenFileName(const QString &caption, const QString &filter, const QString &defaultExt,
                      QString &fileName) override
    {
        return Answer([&] { return FWindow.OpenFileName(caption, filter, defaultExt, fileName); });
    }
    bool SaveFileName(const QString &caption, const QString &filter, const QString &defaultExt,
                      QString &fileName) override
    {
        return Answer([&] { return FWindow.SaveFileName(caption, filter, defaultExt, fileName); });
    }
    bool ChooseFolder(const QString &caption, QString &folder) override
    {
        return Answer([&] { return FWindow.ChooseFolder(caption, folder); });
    }
    int ExecModal(QObject &dialog) override
    {
        return Answer([&] { return FWindow.ExecModal(dialog); });
    }

private:
    IDialogs &FWindow;
};

// The message window, written to from the work's thread.
class TPassedSink : public IMessageSink {
public:
    explicit TPassedSink(IMessageSink &window) : FWindow(window) {}

    int AppendLine(TMessageList list, const QString &text) override
    {
        return Answer([&] { return FWindow.AppendLine(list, text); }, -1);
    }
    void SetLineEntry(TMessageList list, int line, const TLog *entry) override
    {
        PassOver([&] { FWindow.SetLineEntry(list, line, entry); });
    }
    void ClearList(TMessageList list) override
    {
        PassOver([&] { FWindow.ClearList(list); });
    }
    void BringToFront(TMessageList list) override
    {
        PassOver([&] { FWindow.BringToFront(list); });
    }
    void ShowWindow() override
    {
        PassOver([&] { FWindow.ShowWindow(); });
    }

private:
    IMessageSink &FWindow;
};

// What the window offers the work while it runs; everything is put back as
// it was when the work ends.
class TWindowServices {
public:
    TWindowServices()
        : FDialogs(Dialogs()), FDialogsScope(FDialogs), FTree(ProjectTree()), FLibrary(LibraryWindow()),
          FLog(LogManager())
    {
        SetProjectTree(nullptr);
        SetLibraryWindow(nullptr);
        if (FLog && FLog->Sink()) {
            FWindowSink = FLog->Sink();
            FSink = std::make_unique<TPassedSink>(*FWindowSink);
            FLog->SetSink(FSink.get());
        }
    }
    ~TWindowServices()
    {
        if (FSink && FLog == LogManager() && FLog->Sink() == FSink.get())
            FLog->SetSink(FWindowSink);
        SetLibraryWindow(FLibrary);
        SetProjectTree(FTree);
    }
    TWindowServices(const TWindowServices &) = delete;
    TWindowServices &operator=(const TWindowServices &) = delete;

private:
    TPassedDialogs FDialogs;
    TDialogsScope FDialogsScope;
    IProjectTree *FTree;
    ILibraryWindow *FLibrary;
    TLogManager *FLog;
    IMessageSink *FWindowSink = nullptr;
    std::unique_ptr<TPassedSink> FSink;
};

} // namespace

void TFileWorkThread::Run(const std::function<void()> &work)
{
    if (!QCoreApplication::instance() || !OnWindowThread() || FRunning) {
        work();
        return;
    }
    FRunning = true;
    struct TDone {
        bool &Running;
        ~TDone() { Running = false; }
    } done{FRunning};
    RunAside(work);
}

void TFileWorkThread::RunAside(const std::function<void()> &work)
{
    TEntryProgress progress;
    const TEntryProgressScope counting(progress);
    std::exception_ptr failure;
    {
        const TWindowServices services;
        QEventLoop loop;
        std::unique_ptr<QThread> thread(QThread::create([&work, &failure] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
        }));
        QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        QElapsedTimer since;
        since.start();
        bool shown = false;
        std::function<void()> answering = [&] {
            since.restart();
            if (std::exchange(shown, false) && OnProgressEnd)
                OnProgressEnd();
        };
        GOnAnswering = &answering;
        const auto unhooked = qScopeGuard([] { GOnAnswering = nullptr; });
        QTimer tick;
        tick.setInterval(100);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            // The delay starts again once the user has answered.
            if (GAnswering > 0)
                since.restart();
            if (since.elapsed() < ProgressDelayMs || !OnProgress)
                return;
            shown = true;
            OnProgress(progress.Done(), progress.Total());
        });
        thread->start();
        tick.start();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        // A quit request ends the loop early; the work may still be
        // waiting for an answer from this thread, so keep answering.
        while (!thread->wait(QDeadlineTimer(20)))
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        if (shown && OnProgressEnd)
            OnProgressEnd();
    }
    if (failure)
        std::rethrow_exception(failure);
}
