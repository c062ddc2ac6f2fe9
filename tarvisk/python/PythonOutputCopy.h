#pragma once

#include <pybind11/pybind11.h>

#include <QString>

namespace tvk {

// While it lives, what Python writes to sys.stdout and sys.stderr is also
// appended to a file (a run's log), and still reaches the streams as
// before. Both ends require the interpreter lock. A stream the script
// replaced itself is left as the script left it; a file that cannot be
// opened copies nothing, and the run goes on.
class PythonOutputCopy {
public:
    explicit PythonOutputCopy(const QString& path);
    ~PythonOutputCopy();
    PythonOutputCopy(const PythonOutputCopy&) = delete;
    PythonOutputCopy& operator=(const PythonOutputCopy&) = delete;

private:
    pybind11::object m_file;
    pybind11::object m_stdout;
    pybind11::object m_stderr;
};

} // namespace tvk
