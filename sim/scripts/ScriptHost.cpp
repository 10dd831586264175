#include "scripts/ScriptHost.h"

#include "scripts/ScriptRuntime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    if (!FRuntime->Started)
        return;
    for (const std::unique_ptr<TScript> &script : FRuntime->Scripts)
        for (const TScriptCallback &callback : script->Callbacks)
            Py_DECREF(callback.Function);
    Py_FinalizeEx();
    K7simModule::Register(nullptr);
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

void BeginRun(TScriptRuntime &runtime, TScript &script, int budget)
{
    runtime.Current = &script;
    runtime.Budget = budget;
    runtime.Deadline = QDeadlineTimer(budget);
    PyEval_SetTrace(K7simModule::CheckBudget, nullptr);
}

void EndRun(TScriptRuntime &runtime)
{
    PyEval_SetTrace(nullptr, nullptr);
    runtime.Current = nullptr;
}

// The script raised: its traceback goes out as simulator lines and nothing
// of it runs again.
void StopScript(TScriptRuntime &runtime, TScript &script)
{
    EndRun(runtime);
    if (!runtime.PendingLine.isEmpty()) {
        runtime.Output(runtime.PendingLine);
        runtime.PendingLine.clear();
    }
    runtime.Output(QStringLiteral("Script %1 stopped:").arg(script.Name));
    for (const QString &line : PendingTraceback().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        runtime.Output(line);
    for (const TScriptCallback &callback : script.Callbacks)
        Py_DECREF(callback.Function);
    script.Callbacks.clear();
    script.Stopped = true;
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
    const QByteArray source = file.readAll();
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
    if (result)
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
    if (names.isEmpty() || !StartPython(*FRuntime))
        return 0;
    for (const QString &name : names)
        RunFile(*FRuntime, dir.filePath(name));
    return int(names.size());
}

void TScriptHost::AfterScan(qint64 now)
{
    if (!FRuntime->Started)
        return;
    FRuntime->Now = now;
    for (const std::unique_ptr<TScript> &script : FRuntime->Scripts)
        if (!script->Stopped)
            RunDue(*FRuntime, *script);
}
