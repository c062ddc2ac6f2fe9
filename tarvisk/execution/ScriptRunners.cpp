#include "ScriptRunners.h"

#include <stdexcept>

namespace tvk {

namespace {
[[noreturn]] void notBuiltYet()
{
    throw std::logic_error("script items are not available in this build yet");
}
} // namespace

ScriptRunners::ScriptRunners(tarvisk& window)
    : m_window(window)
{
}

bool ScriptRunners::_call_PythonCode(const QString&, const std::optional<QString>&) { notBuiltYet(); }
bool ScriptRunners::_call_PythonFile(const QString&) { notBuiltYet(); }
bool ScriptRunners::_call_MaxScriptFile(const QString&) { notBuiltYet(); }
bool ScriptRunners::_call_MaxScriptCode(const QString&) { notBuiltYet(); }
bool ScriptRunners::_call_MELFile(const QString&) { notBuiltYet(); }
bool ScriptRunners::_call_MELCode(const QString&) { notBuiltYet(); }

} // namespace tvk
