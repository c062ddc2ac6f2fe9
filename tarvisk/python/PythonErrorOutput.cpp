#include <pybind11/pybind11.h>

#include "python/PythonErrorOutput.h"

#include "common/FailureReport.h"

#include <QString>

#include <atomic>

namespace py = pybind11;

namespace tvk {

namespace {

// Cleared when Python begins to shut down: taking the lock then could end
// the calling thread.
std::atomic<bool> pythonAlive{false};

// Keeps the calling thread's pending Python error, if any, across a call.
class PendingError {
public:
    PendingError()
    {
#if PY_VERSION_HEX >= 0x030C0000
        m_error = PyErr_GetRaisedException();
#else
        PyErr_Fetch(&m_type, &m_value, &m_trace);
#endif
    }
    ~PendingError()
    {
#if PY_VERSION_HEX >= 0x030C0000
        PyErr_SetRaisedException(m_error);
#else
        PyErr_Restore(m_type, m_value, m_trace);
#endif
    }
    PendingError(const PendingError&) = delete;
    PendingError& operator=(const PendingError&) = delete;

private:
#if PY_VERSION_HEX >= 0x030C0000
    PyObject* m_error = nullptr;
#else
    PyObject* m_type = nullptr;
    PyObject* m_value = nullptr;
    PyObject* m_trace = nullptr;
#endif
};

bool writeLocked(const QString& text)
{
    // Borrowed; sys.stderr as the host has set it at this moment.
    PyObject* stream = PySys_GetObject("stderr");
    if (!stream || stream == Py_None)
        return false;
    try {
        const py::handle target(stream);
        const QByteArray utf8 = text.toUtf8();
        target.attr("write")(py::str(utf8.constData(), size_t(utf8.size())));
        target.attr("flush")();
        return true;
    } catch (const py::error_already_set&) {
        // The stream refused; the caller falls back to the process's stderr.
        return false;
    }
}

} // namespace

void PythonErrorOutput::install()
{
    pythonAlive = true;
    setErrorOutput(&PythonErrorOutput::write);
    py::module_::import("atexit").attr("register")(py::cpp_function([] {
        pythonAlive = false;
        setErrorOutput({});
    }));
}

bool PythonErrorOutput::write(const QString& text)
{
    if (!pythonAlive || !Py_IsInitialized())
        return false;
    const py::gil_scoped_acquire lock;
    const PendingError pending;
    return writeLocked(text);
}

} // namespace tvk
