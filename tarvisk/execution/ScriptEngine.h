#pragma once

#include "tarvisk_export.h"

#include <QString>

#include <optional>

class QWidget;

namespace tvk {

// Runs Python in the process's interpreter, MEL and MaxScript through the
// host. The engine lives in the main module `_tarvisk`, beside the
// interpreter it needs: a host's Python has it from its import, the
// standalone program loads it with the first script item, so that its start
// pays nothing for Python.
class TARVISK_EXPORT ScriptEngine {
public:
    virtual ~ScriptEngine();

    // The engine of the process, loaded on first use. Throws
    // std::runtime_error when it cannot be loaded; it is then not tried again.
    static ScriptEngine& instance();

    // Called once by the main module as it loads.
    static void install(ScriptEngine& engine);

    // A failed Python item shows its "Error" box over `dialogParent`.
    virtual bool runPythonCode(QWidget* dialogParent, const QString& code, const std::optional<QString>& path) = 0;
    virtual bool runPythonFile(QWidget* dialogParent, const QString& path) = 0;
    virtual bool runMaxScriptFile(const QString& path) = 0;
    virtual bool runMaxScriptCode(const QString& code) = 0;
    virtual bool runMELFile(const QString& path) = 0;
    virtual bool runMELCode(const QString& code) = 0;
};

} // namespace tvk
