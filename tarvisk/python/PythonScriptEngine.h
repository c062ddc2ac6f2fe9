#pragma once

#include "execution/ScriptEngine.h"

namespace tvk {

// The script engine of the main module: Python items in the process's
// interpreter (the embedded one is started by the first item), MEL and
// MaxScript through the host's Python modules.
class PythonScriptEngine : public ScriptEngine {
public:
    std::optional<ScriptFailure> runPythonCode(const QString& code, const std::optional<QString>& path,
                                               const QString& outputCopy) override;
    std::optional<ScriptFailure> runPythonFile(const QString& path, const QString& outputCopy) override;
    bool runMaxScriptFile(const QString& path) override;
    bool runMaxScriptCode(const QString& code) override;
    bool runMELFile(const QString& path) override;
    bool runMELCode(const QString& code) override;
};

} // namespace tvk
