/*
 * Connects the script kinds of the runner table to the script engine. Python items go through
 * recordPython(), which wraps the engine call in a run log entry and shows a box on failure.
 * MaxScript and MEL items go straight to the engine, with no run record and no box from here.
 */
#include "execution/ScriptRunners.h"

#include "context/PaletteContext.h"
#include "execution/RunnerTable.h"
#include "execution/RunLog.h"
#include "execution/ScriptEngine.h"

#include "ModalDialogs.h"

#include <QDir>
#include <QFileInfo>

namespace tvk {

namespace {

// What names a code item's run in the log: its first line.
QString firstLine(const QString& code)
{
    // Trimming first skips leading blank lines; the ellipsis marks code with more lines. "x = 1\ny
    // = 2" gives "x = 1 …", while "\nx = 1\n" gives just "x = 1".
    const QString line = code.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
    return line == code.trimmed() ? line : line + QStringLiteral(" \u2026");
}

QString failureDetails(const ScriptFailure& failure, const QString& item, const QString& logPath)
{
    QString details = QStringLiteral("Item \"%1\" failed.").arg(item);
    if (!logPath.isEmpty())
        details += QStringLiteral(" Its output is in the run log \"%1\".").arg(QDir::toNativeSeparators(logPath));
    return details + QStringLiteral("\n\n") + failure.trace;
}

} // namespace

ScriptRunners::ScriptRunners(PaletteContext& context, RunLog& runs)
    : m_context(context)
    , m_runs(runs)
{
}

void ScriptRunners::addTo(RunnerTable& table)
{
    // The lambdas capture this, so the object must outlive every use of the table's runners.
    table.add(QStringLiteral("python_code"), [this](const QString& code) { return runPythonCode(code, std::nullopt); });
    table.add(QStringLiteral("python_file"), [this](const QString& path) { return runPythonFile(path); });
    table.add(QStringLiteral("MaxScript_code"), [this](const QString& code) { return runMaxScriptCode(code); });
    table.add(QStringLiteral("MaxScript_file"), [this](const QString& path) { return runMaxScriptFile(path); });
    table.add(QStringLiteral("MEL_code"), [this](const QString& code) { return runMELCode(code); });
    table.add(QStringLiteral("MEL_file"), [this](const QString& path) { return runMELFile(path); });
}

bool ScriptRunners::runPythonCode(const QString& code, const std::optional<QString>& path)
{
    // A path, when given, names the run in place of the first code line. The engine is fetched
    // inside the callback, so a failure to load it is raised within the recorded run.
    return recordPython(QStringLiteral("Python code"), path ? *path : firstLine(code), [&](const QString& logPath) {
        return ScriptEngine::instance().runPythonCode(code, path, logPath);
    });
}

bool ScriptRunners::runPythonFile(const QString& path)
{
    return recordPython(QFileInfo(path).fileName(), path, [&](const QString& logPath) {
        return ScriptEngine::instance().runPythonFile(path, logPath);
    });
}

// The callback passes its results out through the three locals captured by reference: the item
// name and log path come from the run's record, the failure from the engine.
bool ScriptRunners::recordPython(const QString& fallbackItem, const QString& command, const PythonRun& run)
{
    std::optional<ScriptFailure> failure;
    QString item;
    QString logPath;
    m_runs.recordInProcess(fallbackItem, command, [&](const RunRecord& record) -> std::optional<QString> {
        item = record.item;
        logPath = record.logPath;
        failure = run(logPath);
        // The log gets only the failure's value; the trace stays in `failure` for the box's
        // details.
        if (failure)
            return failure->value;
        return std::nullopt;
    });
    if (!failure)
        return true;
    // The run is over and recorded before the box waits for the user.
    ModalDialogs::instance().critical(m_context.dialogParent(), QStringLiteral("Error"), failure->value,
                                      failureDetails(*failure, item, logPath));
    return false;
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
