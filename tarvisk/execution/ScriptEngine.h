#pragma once

#include "tarvisk_export.h"

#include <QString>

#include <optional>

namespace tvk {

// Why a Python item did not run to its end: the failure's value (what the
// "Error" box says) and its trace.
struct ScriptFailure {
    QString value;
    QString trace;
};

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

    // A Python item: nothing when it ran to its end, else its failure, which
    // has been reported on the output streams. While it runs, what it prints
    // (and the report) is also appended to the file `outputCopy` unless that
    // is empty.
    virtual std::optional<ScriptFailure> runPythonCode(const QString& code, const std::optional<QString>& path,
                                                       const QString& outputCopy) = 0;
    virtual std::optional<ScriptFailure> runPythonFile(const QString& path, const QString& outputCopy) = 0;
    virtual bool runMaxScriptFile(const QString& path) = 0;
    virtual bool runMaxScriptCode(const QString& code) = 0;
    virtual bool runMELFile(const QString& path) = 0;
    virtual bool runMELCode(const QString& code) = 0;
};

} // namespace tvk
