#include "ScriptRunners.h"

#include "ScriptEngine.h"

namespace tvk {

ScriptRunners::ScriptRunners(tarvisk& window)
    : m_window(window)
{
}

bool ScriptRunners::_call_PythonCode(const QString& code, const std::optional<QString>& path)
{
    return ScriptEngine::instance().runPythonCode(m_window, code, path);
}

bool ScriptRunners::_call_PythonFile(const QString& path)
{
    return ScriptEngine::instance().runPythonFile(m_window, path);
}

bool ScriptRunners::_call_MaxScriptFile(const QString& path)
{
    return ScriptEngine::instance().runMaxScriptFile(path);
}

bool ScriptRunners::_call_MaxScriptCode(const QString& code)
{
    return ScriptEngine::instance().runMaxScriptCode(code);
}

bool ScriptRunners::_call_MELFile(const QString& path)
{
    return ScriptEngine::instance().runMELFile(path);
}

bool ScriptRunners::_call_MELCode(const QString& code)
{
    return ScriptEngine::instance().runMELCode(code);
}

} // namespace tvk
