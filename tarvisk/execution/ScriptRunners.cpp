#include "execution/ScriptRunners.h"

#include "context/PaletteContext.h"
#include "execution/RunnerTable.h"
#include "execution/ScriptEngine.h"

namespace tvk {

ScriptRunners::ScriptRunners(PaletteContext& context)
    : m_context(context)
{
}

void ScriptRunners::addTo(RunnerTable& table)
{
    table.add(QStringLiteral("python_code"), [this](const QString& code) { return runPythonCode(code, std::nullopt); });
    table.add(QStringLiteral("python_file"), [this](const QString& path) { return runPythonFile(path); });
    table.add(QStringLiteral("MaxScript_code"), [this](const QString& code) { return runMaxScriptCode(code); });
    table.add(QStringLiteral("MaxScript_file"), [this](const QString& path) { return runMaxScriptFile(path); });
    table.add(QStringLiteral("MEL_code"), [this](const QString& code) { return runMELCode(code); });
    table.add(QStringLiteral("MEL_file"), [this](const QString& path) { return runMELFile(path); });
}

bool ScriptRunners::runPythonCode(const QString& code, const std::optional<QString>& path)
{
    return ScriptEngine::instance().runPythonCode(m_context.dialogParent(), code, path);
}

bool ScriptRunners::runPythonFile(const QString& path)
{
    return ScriptEngine::instance().runPythonFile(m_context.dialogParent(), path);
}

bool ScriptRunners::runMaxScriptFile(const QString& path)
{
    return ScriptEngine::instance().runMaxScriptFile(path);
}

bool ScriptRunners::runMaxScriptCode(const QString& code)
{
    return ScriptEngine::instance().runMaxScriptCode(code);
}

bool ScriptRunners::runMELFile(const QString& path)
{
    return ScriptEngine::instance().runMELFile(path);
}

bool ScriptRunners::runMELCode(const QString& code)
{
    return ScriptEngine::instance().runMELCode(code);
}

} // namespace tvk
