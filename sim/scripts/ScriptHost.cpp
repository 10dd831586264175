#include "scripts/ScriptHost.h"

#include "platform/Cp1252.h"
#include "scripts/ScriptRuntime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#ifdef __SANITIZE_ADDRESS__
// CPython keeps some of its start-up allocations until the process ends;
// the simulator's output stays free of the list of what was suppressed.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libpython3";
}

extern "C" const char *__lsan_default_options()
{
    return "print_suppressions=0";
}
#endif

namespace {

// The traceback of the pending exception as text (the exception cleared).
QString PendingTraceback()
{
    PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    QString text;
    PyObject *module = PyImport_ImportModule("traceback");
    PyObject *lines =
        module ? PyObject_CallMethod(module, "format_exception", "OOO", type, value, traceback ? traceback : Py_None)
               : nullptr;
    PyObject *empty = PyUnicode_FromString("");
    PyObject *joined = lines && empty ? PyUnicode_Join(empty, lines) : nullptr;
    if (const char *utf8 = joined ? PyUnicode_AsUTF8(joined) : nullptr)
        text = QString::fromUtf8(utf8);
    else if (PyObject *plain = value ? PyObject_Str(value) : nullptr) {
        PyErr_Clear();
        text = QString::fromUtf8(PyUnicode_AsUTF8(plain));
        Py_DECREF(plain);
    }
    PyErr_Clear();
    for (PyObject *object : {joined, empty, lines, module, type, value, traceback})
        Py_XDECREF(object);
    return text;
}

} // namespace

TScriptHost::TScriptHost(TSimVariables &variables, TOutput output)
    : FRuntime(std::make_unique<TScriptRuntime>(variables, std::move(output)))
{
}

TScriptHost::~TScriptHost()
{
    if (!FThread.joinable())
        return;
    {
        const std::lock_guard lock(FRuntime->Lock);
        FRuntime->Quit = true;
        FRuntime->Changed.notify_all();
        if (FRuntime->Working) {
            // Stuck: the thread keeps what it works on.
            FThread.detach();
            (void)FRuntime.release();
            return;
        }
    }
    FThread.join();
}

namespace {

// Python starts isolated from the environment and the user's site folder,
// finding its standard library from the system's installation.
bool StartPython(TScriptRuntime &runtime)
{
    K7simModule::Register(&runtime);
    PyConfig config;
    PyConfig_InitIsolatedConfig(&config);
    config.install_signal_handlers = 0;
    config.write_bytecode = 0;
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    PyStatus status = PyConfig_SetBytesString(&config, &config.program_name, program.constData());
    if (!PyStatus_Exception(status))
        status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    if (PyStatus_Exception(status)) {
        runtime.Output(QStringLiteral("Python could not start: %1").arg(QString::fromUtf8(status.err_msg)));
        return false;
    }
    runtime.Started = true;
    if (PyRun_SimpleString(K7simModule::Bootstrap) != 0) {
        runtime.Output(QStringLiteral("Python could not set up the k7sim module"));
        return false;
    }
    return true;
}

// What the simulator waits for now: the script (empty: the host's own
// work) and for how long.
void WaitFor(TScriptRuntime &runtime, const QString &name, int milliseconds, int budget = 0)
{
    const std::lock_guard lock(runtime.Lock);
    runtime.RunningName = name;
    runtime.RunningBudget = budget;
    runtime.WaitUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    runtime.Changed.notify_all();
}

// The host's own work between scripts (starting Python, formatting a
// traceback) is given this long.
constexpr int HostWork = 10000;

void BeginRun(TScriptRuntime &runtime, TScript &script, int budget)
{
    runtime.Current = &script;
    runtime.Budget = budget;
    runtime.Deadline = QDeadlineTimer(budget);
    WaitFor(runtime, script.Name, budget + TScriptHost::Grace, budget);
    PyEval_SetTrace(K7simModule::CheckBudget, nullptr);
}

void EndRun(TScriptRuntime &runtime)
{
    PyEval_SetTrace(nullptr, nullptr);
    runtime.Current = nullptr;
}

bool Abandoned(TScriptRuntime &runtime)
{
    const std::lock_guard lock(runtime.Lock);
    return runtime.Abandoned;
}

// Nothing of the script runs again.
void DropScript(TScript &script)
{
    for (const TScriptCallback &callback : script.Callbacks)
        Py_DECREF(callback.Function);
    script.Callbacks.clear();
    script.Stopped = true;
}

// The script raised: its traceback goes out as simulator lines and nothing
// of it runs again.
void StopScript(TScriptRuntime &runtime, TScript &script)
{
    EndRun(runtime);
    // Given up on, it was named then: what it raised on its return is
    // no news.
    if (Abandoned(runtime)) {
        PyErr_Clear();
        DropScript(script);
        return;
    }
    // Formatting the exception runs its code: the script is still waited
    // for, within a grace.
    WaitFor(runtime, script.Name, TScriptHost::Grace, runtime.Budget);
    if (!runtime.PendingLine.isEmpty()) {
        runtime.Output(runtime.PendingLine);
        runtime.PendingLine.clear();
    }
    runtime.Output(QStringLiteral("Script %1 stopped:").arg(script.Name));
    for (const QString &line : PendingTraceback().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        runtime.Output(line);
    DropScript(script);
    WaitFor(runtime, QString(), HostWork);
}

// The encoding a source declares in its first two lines, as Python reads
// the declaration: lower case, '_' as '-'; empty without one.
QString DeclaredEncoding(const QByteArray &bytes)
{
    static const QRegularExpression declaration(QStringLiteral("^[ \\t\\f]*#.*?coding[:=][ \\t]*([-\\w.]+)"),
                                                QRegularExpression::MultilineOption);
    const qsizetype firstEnd = bytes.indexOf('\n');
    const qsizetype secondEnd = firstEnd < 0 ? -1 : bytes.indexOf('\n', firstEnd + 1);
    const QRegularExpressionMatch match =
        declaration.match(QString::fromLatin1(bytes.left(secondEnd < 0 ? bytes.size() : secondEnd)));
    return match.hasMatch() ? match.captured(1).toLower().replace(QLatin1Char('_'), QLatin1Char('-')) : QString();
}

// The names Python takes for UTF-8.
bool IsUtf8Name(const QString &encoding)
{
    return encoding == QLatin1String("utf-8") || encoding == QLatin1String("utf8") || encoding == QLatin1String("u8") ||
           encoding == QLatin1String("utf") || encoding.startsWith(QLatin1String("utf-8-"));
}

// The source as Python should read it. The workbench stages its scripts in
// Windows-1252, the project file's encoding, which Python takes for UTF-8
// and refuses at the first accented letter of a string. A file in UTF-8,
// or one that declares another encoding in its first two lines, goes as it
// is. A declaration of UTF-8 over bytes that are not is the workbench's
// text of a script saved in UTF-8, which it keeps in Windows-1252 with
// the declaration as written: read in Windows-1252, as any other of its
// scripts.
QByteArray PythonSource(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError() || bytes.startsWith("\xEF\xBB\xBF"))
        return bytes;
    const QString declared = DeclaredEncoding(bytes);
    if (!declared.isEmpty() && !IsUtf8Name(declared))
        return bytes;
    return FromCp1252(bytes).toUtf8();
}

// Runs the script's file once: its top level defines what runs later.
void RunFile(TScriptRuntime &runtime, const QString &path)
{
    runtime.Scripts.push_back(std::make_unique<TScript>());
    TScript &script = *runtime.Scripts.back();
    script.Name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        runtime.Output(QStringLiteral("Cannot read script %1").arg(script.Name));
        script.Stopped = true;
        return;
    }
    const QByteArray source = PythonSource(file.readAll());
    BeginRun(runtime, script, TScriptHost::LoadBudget);
    PyObject *code = Py_CompileString(source.constData(), QFile::encodeName(path).constData(), Py_file_input);
    PyObject *globals = PyDict_New();
    PyObject *result = nullptr;
    if (code && globals && PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins()) == 0) {
        PyObject *name = PyUnicode_FromString(QFileInfo(path).completeBaseName().toUtf8().constData());
        PyObject *file = PyUnicode_FromString(path.toUtf8().constData());
        if (name && file && PyDict_SetItemString(globals, "__name__", name) == 0 &&
            PyDict_SetItemString(globals, "__file__", file) == 0)
            result = PyEval_EvalCode(code, globals, globals);
        Py_XDECREF(name);
        Py_XDECREF(file);
    }
    if (result && Abandoned(runtime)) {
        EndRun(runtime);
        DropScript(script);
    } else if (result)
        EndRun(runtime);
    else
        StopScript(runtime, script);
    Py_XDECREF(result);
    Py_XDECREF(globals);
    Py_XDECREF(code);
}

// Runs the script's code that is due; false when the script stopped.
bool RunDue(TScriptRuntime &runtime, TScript &script)
{
    BeginRun(runtime, script, TScriptHost::ScanBudget);
    // By index: the code may schedule more, which then runs in this scan.
    for (size_t i = 0; i < script.Callbacks.size(); ++i) {
        TScriptCallback &callback = script.Callbacks[i];
        if (callback.Period > 0) {
            if (runtime.Now < callback.Due)
                continue;
            callback.Due += ((runtime.Now - callback.Due) / callback.Period + 1) * callback.Period;
        }
        PyObject *result = PyObject_CallNoArgs(callback.Function);
        if (!result) {
            StopScript(runtime, script);
            return false;
        }
        Py_DECREF(result);
        if (Abandoned(runtime)) {
            EndRun(runtime);
            DropScript(script);
            return false;
        }
        // Native code (a C callable, or a function that turned the trace
        // off) runs past the budget unchecked: stopped once it returns.
        if (runtime.Deadline.hasExpired()) {
            EndRun(runtime);
            runtime.Output(QStringLiteral("Script %1 stopped: it ran past its budget of %2 ms")
                               .arg(script.Name)
                               .arg(runtime.Budget));
            DropScript(script);
            return false;
        }
    }
    EndRun(runtime);
    return true;
}

} // namespace

int TScriptHost::Load(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists()) {
        FRuntime->Output(QStringLiteral("Scripts folder %1 not found").arg(folder));
        return 0;
    }
    const QStringList names = dir.entryList({QStringLiteral("*.py")}, QDir::Files, QDir::Name);
    if (names.isEmpty())
        return 0;
    FThread = std::thread([this] { Work(); });
    TScriptRuntime &runtime = *FRuntime;
    Run([&runtime, dir, names] {
        WaitFor(runtime, QString(), HostWork);
        if (!StartPython(runtime))
            return;
        for (const QString &name : names) {
            RunFile(runtime, dir.filePath(name));
            if (Abandoned(runtime))
                return;
        }
    });
    return int(names.size());
}

void TScriptHost::AfterScan(qint64 now)
{
    if (!FThread.joinable())
        return;
    TScriptRuntime &runtime = *FRuntime;
    Run([&runtime, now] {
        if (!runtime.Started)
            return;
        runtime.Now = now;
        for (const std::unique_ptr<TScript> &script : runtime.Scripts)
            if (!script->Stopped && (!RunDue(runtime, *script) && Abandoned(runtime)))
                return;
    });
}

bool TScriptHost::Stuck() const
{
    const std::lock_guard lock(FRuntime->Lock);
    return FRuntime->Working;
}

bool TScriptHost::Run(std::function<void()> job)
{
    TScriptRuntime &runtime = *FRuntime;
    std::unique_lock lock(runtime.Lock);
    // A script given up on has not returned: the scan goes on without them.
    if (runtime.Working)
        return false;
    runtime.Abandoned = false;
    runtime.Job = std::move(job);
    runtime.Working = true;
    runtime.RunningName.clear();
    runtime.WaitUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(HostWork);
    runtime.Changed.notify_all();
    while (runtime.Working) {
        if (std::chrono::steady_clock::now() >= runtime.WaitUntil) {
            runtime.Abandoned = true;
            runtime.Output(runtime.RunningName.isEmpty()
                               ? QStringLiteral("Scripts stopped: they did not return")
                               : QStringLiteral("Script %1 stopped: it did not return within its budget of %2 ms")
                                     .arg(runtime.RunningName)
                                     .arg(runtime.RunningBudget));
            return false;
        }
        runtime.Changed.wait_until(lock, runtime.WaitUntil);
    }
    return true;
}

// The scripts' thread: Python starts, runs and ends here.
void TScriptHost::Work()
{
    TScriptRuntime &runtime = *FRuntime;
    std::unique_lock lock(runtime.Lock);
    for (;;) {
        runtime.Changed.wait(lock, [&runtime] { return runtime.Job || runtime.Quit; });
        if (!runtime.Job)
            break;
        const std::function<void()> job = std::move(runtime.Job);
        runtime.Job = nullptr;
        lock.unlock();
        job();
        lock.lock();
        runtime.Working = false;
        runtime.Changed.notify_all();
    }
    lock.unlock();
    if (!runtime.Started)
        return;
    for (const std::unique_ptr<TScript> &script : runtime.Scripts)
        for (const TScriptCallback &callback : script->Callbacks)
            Py_DECREF(callback.Function);
    Py_FinalizeEx();
    K7simModule::Register(nullptr);
}
