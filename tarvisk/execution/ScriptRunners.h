#pragma once

#include "tarvisk_export.h"

#include <QString>

#include <functional>
#include <optional>

namespace tvk {

class PaletteContext;
class RunLog;
class RunnerTable;
struct ScriptFailure;

// The palette's script items: handed to the script engine, which is loaded
// with the first of them. Python runs are recorded in the run log like
// child runs, with what they print; a failed one shows its box over the
// palette's window.
class TARVISK_EXPORT ScriptRunners {
public:
    ScriptRunners(PaletteContext& context, RunLog& runs);
    // Adds the "python", "MaxScript" and "MEL" kinds, files and code.
    void addTo(RunnerTable& table);

    bool runPythonCode(const QString& code, const std::optional<QString>& path);
    bool runPythonFile(const QString& path);
    bool runMaxScriptFile(const QString& path);
    bool runMaxScriptCode(const QString& code);
    bool runMELFile(const QString& path);
    bool runMELCode(const QString& code);

private:
    using PythonRun = std::function<std::optional<ScriptFailure>(const QString& logPath)>;
    // Runs one Python item in the run log; true when it ran to its end.
    bool recordPython(const QString& fallbackItem, const QString& command, const PythonRun& run);

    PaletteContext& m_context;
    RunLog& m_runs;
};

} // namespace tvk
