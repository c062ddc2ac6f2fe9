#include "python/PythonOutputCopy.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace tvk {

namespace {

// A stream that writes to the file as well. A file that fails is let go
// (the stream matters more), and one closed after the run takes no more:
// a thread the script left behind may still print.
const char* const copyingStream = R"(
class CopyingStream:
    def __init__(self, stream, file):
        self._stream = stream
        self._file = file

    def write(self, text):
        try:
            if not self._file.closed:
                self._file.write(text)
        except Exception:
            pass
        if self._stream is None:
            return len(text)
        return self._stream.write(text)

    def flush(self):
        try:
            if not self._file.closed:
                self._file.flush()
        except Exception:
            pass
        if self._stream is not None:
            self._stream.flush()

    def __getattr__(self, name):
        return getattr(self._stream, name)
)";

py::object copyingStreamClass()
{
    py::dict names;
    names["__name__"] = "tarvisk_output_copy";
    py::module_::import("builtins").attr("exec")(copyingStream, names);
    return names["CopyingStream"];
}

} // namespace

PythonOutputCopy::PythonOutputCopy(const QString& path)
{
    if (path.isEmpty())
        return;
    try {
        m_file = py::module_::import("io").attr("open")(path.toStdString(), "a", "encoding"_a = "utf-8",
                                                        "errors"_a = "backslashreplace");
        const py::module_ sys = py::module_::import("sys");
        const py::object copying = copyingStreamClass();
        m_stdout = copying(sys.attr("stdout"), m_file);
        m_stderr = copying(sys.attr("stderr"), m_file);
        sys.attr("stdout") = m_stdout;
        sys.attr("stderr") = m_stderr;
    } catch (const py::error_already_set&) {
        // Without its copy the run still reaches the streams.
        PyErr_Clear();
        m_stdout = py::object();
        m_stderr = py::object();
        if (m_file) {
            try {
                m_file.attr("close")();
            } catch (const py::error_already_set&) {
            }
            m_file = py::object();
        }
    }
}

PythonOutputCopy::~PythonOutputCopy()
{
    if (!m_file)
        return;
    try {
        const py::module_ sys = py::module_::import("sys");
        for (const auto& [name, ours] : {std::pair{"stdout", &m_stdout}, std::pair{"stderr", &m_stderr}}) {
            const py::object current = sys.attr(name);
            if (*ours && current.is(*ours))
                sys.attr(name) = ours->attr("_stream");
        }
        m_file.attr("close")();
    } catch (const py::error_already_set&) {
        PyErr_Clear();
    }
}

} // namespace tvk
