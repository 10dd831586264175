/*
 * Gives the Python scripts their calls into the simulated controller and keeps them within their
 * time budget. Register stores the runtime and offers the module to Python before it starts;
 * Create then runs at the first import, which the Bootstrap code makes. Calls from a script reach
 * the controller's variables, the simulated clock and the output through the one shared Runtime
 * pointer. Access to variables also takes the runtime's lock, because the simulator's thread can
 * give up waiting at any moment. While a script runs, CheckBudget is the trace function that ends
 * it with BudgetExceeded.
 */
#include "scripts/ScriptRuntime.h"
#include "scripts/SimVariables.h"

#include <QThread>
#include <cmath>

namespace {

TScriptRuntime *Runtime = nullptr;
// Created with the module, which must be imported before a trace or a sleep can raise it. This
// pointer keeps a reference of its own.
PyObject *BudgetExceeded = nullptr;

// Returns null in each case, so a caller can set the exception and leave in one statement.
PyObject *Fail(PyObject *type, const QString &message)
{
    PyErr_SetString(type, message.toUtf8().constData());
    return nullptr;
}

PyObject *ToPython(const TSimValue &value)
{
    if (const bool *b = std::get_if<bool>(&value))
        return PyBool_FromLong(*b);
    if (const qint64 *i = std::get_if<qint64>(&value))
        return PyLong_FromLongLong(*i);
    return PyFloat_FromDouble(std::get<double>(value));
}

bool FromPython(PyObject *object, TSimValue &value)
{
    // Tested before int, because Python's bool is a subclass of int: True would otherwise arrive
    // as the integer 1.
    if (PyBool_Check(object)) {
        value = object == Py_True;
        return true;
    }
    if (PyLong_Check(object)) {
        int overflow = 0;
        const long long integer = PyLong_AsLongLongAndOverflow(object, &overflow);
        // Python sets no exception of its own on this overflow, so one is raised here, for example
        // for 2**63.
        if (overflow) {
            Fail(PyExc_ValueError, QStringLiteral("the value is too large for any variable"));
            return false;
        }
        value = qint64(integer);
        return !PyErr_Occurred();
    }
    if (PyFloat_Check(object)) {
        value = PyFloat_AsDouble(object);
        return true;
    }
    Fail(PyExc_TypeError, QStringLiteral("a variable takes a bool, an int or a float"));
    return false;
}

// The controller's memories are the script's only while the simulator
// waits for it; once it gave the script up, they are no more.
bool MemoryGone()
{
    // The caller must hold Lock, and keep it until its access is done: the simulator sets
    // Abandoned under the same lock, so it cannot take the memories back halfway.
    if (!Runtime->Abandoned && Runtime->Working)
        return false;
    Fail(BudgetExceeded, QStringLiteral("the script ran past its budget and was given up"));
    return true;
}

PyObject *Read(PyObject *, PyObject *address)
{
    const char *text = PyUnicode_AsUTF8(address);
    if (!text)
        return nullptr;
    const std::lock_guard lock(Runtime->Lock);
    if (MemoryGone())
        return nullptr;
    TSimValue value;
    QString error;
    if (!Runtime->Variables.Read(QString::fromUtf8(text), value, error))
        return Fail(PyExc_ValueError, error);
    return ToPython(value);
}

PyObject *Write(PyObject *, PyObject *args)
{
    const char *text = nullptr;
    PyObject *object = nullptr;
    TSimValue value;
    // Parsed and converted before the lock is taken, so a bad argument fails without touching the
    // runtime.
    if (!PyArg_ParseTuple(args, "sO:write", &text, &object) || !FromPython(object, value))
        return nullptr;
    const std::lock_guard lock(Runtime->Lock);
    if (MemoryGone())
        return nullptr;
    QString error;
    if (!Runtime->Variables.Write(QString::fromUtf8(text), value, error))
        return Fail(PyExc_ValueError, error);
    Py_RETURN_NONE;
}

PyObject *Schedule(PyObject *function, qint64 period)
{
    if (!PyCallable_Check(function))
        return Fail(PyExc_TypeError, QStringLiteral("the function to run is not callable"));
    // Current is set only between BeginRun and EndRun; without it there is no script to own the
    // callback.
    if (!Runtime->Current)
        return Fail(PyExc_RuntimeError, QStringLiteral("only a script's own code can schedule code"));
    // Two references are made: the list's, released when the script is dropped or Python ends, and
    // the caller's. With Now at 250, every(100, f) is first due at 350; a period of 0 ignores Due.
    Runtime->Current->Callbacks.push_back({Py_NewRef(function), period, Runtime->Now + period});
    return Py_NewRef(function);
}

PyObject *EveryScan(PyObject *, PyObject *function)
{
    return Schedule(function, 0);
}

PyObject *Every(PyObject *, PyObject *args)
{
    long long period = 0;
    PyObject *function = nullptr;
    if (!PyArg_ParseTuple(args, "LO:every", &period, &function))
        return nullptr;
    if (period < 1)
        return Fail(PyExc_ValueError, QStringLiteral("every() takes a period of 1 ms or more"));
    return Schedule(function, period);
}

PyObject *Now(PyObject *, PyObject *)
{
    return PyLong_FromLongLong(Runtime->Now);
}

// time.sleep: a sleep that would end past the budget stops the script at
// once instead of holding the scan.
PyObject *Sleep(PyObject *, PyObject *seconds)
{
    const double wait = PyFloat_AsDouble(seconds);
    if (PyErr_Occurred())
        return nullptr;
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(wait >= 0))
        return Fail(PyExc_ValueError, QStringLiteral("sleep length must be non-negative"));
    // With 5 ms left, a sleep of 0.005 s is refused and one of 0.004 s goes ahead. Infinity ends
    // here as well, before the conversion to microseconds.
    if (wait * 1000 >= double(Runtime->Deadline.remainingTime()))
        return Fail(BudgetExceeded, QStringLiteral("time.sleep(%1) would run past the script's budget of %2 ms")
                                        .arg(wait)
                                        .arg(Runtime->Budget));
    QThread::usleep(quint64(std::llround(wait * 1e6)));
    Py_RETURN_NONE;
}

PyObject *Emit(PyObject *, PyObject *text)
{
    const char *utf8 = PyUnicode_AsUTF8(text);
    if (!utf8)
        return nullptr;
    Runtime->PendingLine += QString::fromUtf8(utf8);
    // Only whole lines go out: "ab\ncd" emits "ab" and keeps "cd" until a later newline, or until
    // a script is stopped with an error.
    for (qsizetype end; (end = Runtime->PendingLine.indexOf(QLatin1Char('\n'))) >= 0;) {
        Runtime->Output(Runtime->PendingLine.left(end));
        Runtime->PendingLine.remove(0, end + 1);
    }
    Py_RETURN_NONE;
}

PyMethodDef Methods[] = {
    {"read", Read, METH_O, "read(address): the value of the variable at an IEC address (bool, int or float)"},
    {"write", Write, METH_VARARGS, "write(address, value): sets the variable at an IEC address"},
    {"every_scan", EveryScan, METH_O, "every_scan(function): runs function() after every scan; returns it"},
    {"every", Every, METH_VARARGS, "every(ms, function): runs function() every ms of simulated time; returns it"},
    {"now", Now, METH_NOARGS, "now(): milliseconds of simulated time since the simulator started"},
    {"_sleep", Sleep, METH_O, nullptr},
    {"_emit", Emit, METH_O, nullptr},
    {nullptr, nullptr, 0, nullptr}};

PyModuleDef Module = {PyModuleDef_HEAD_INIT,
                      "k7sim",
                      "Process scripts' access to the simulated controller.",
                      -1,
                      Methods,
                      nullptr,
                      nullptr,
                      nullptr,
                      nullptr};

PyObject *Create()
{
    PyObject *module = PyModule_Create(&Module);
    if (!module)
        return nullptr;
    // Derives from BaseException, so a script's "except Exception" does not swallow it.
    BudgetExceeded =
        PyErr_NewExceptionWithDoc("k7sim.BudgetExceeded", "A script ran past its time budget of a scan and is stopped.",
                                  PyExc_BaseException, nullptr);
    // The module takes a reference of its own here, leaving the one in BudgetExceeded intact.
    if (!BudgetExceeded || PyModule_AddObjectRef(module, "BudgetExceeded", BudgetExceeded) < 0) {
        Py_DECREF(module);
        return nullptr;
    }
    return module;
}

} // namespace

namespace K7simModule {

const char *const Bootstrap = R"(
import sys, time, k7sim

class _Lines:
    def write(self, text):
        k7sim._emit(text)
        return len(text)

    def flush(self):
        pass

sys.stdout = sys.stderr = _Lines()
time.sleep = k7sim._sleep
del _Lines
)";

void Register(TScriptRuntime *runtime)
{
    Runtime = runtime;
    // The table of built-in modules can be extended only before Python is initialized. A null
    // runtime just clears the pointer.
    if (runtime && !Py_IsInitialized())
        PyImport_AppendInittab("k7sim", &Create);
}

int CheckBudget(PyObject *, PyFrameObject *, int what, PyObject *)
{
    // The deadline stays expired after the raise, so a script that catches the exception meets it
    // again at its next line or call.
    if ((what == PyTrace_LINE || what == PyTrace_CALL) && Runtime->Deadline.hasExpired()) {
        PyErr_Format(BudgetExceeded, "the script ran past its budget of %d ms", Runtime->Budget);
        return -1;
    }
    return 0;
}

} // namespace K7simModule
