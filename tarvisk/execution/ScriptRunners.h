#pragma once

#include "tarvisk_export.h"

#include <QString>

#include <optional>

namespace tvk {

class PaletteContext;
class RunnerTable;

// The palette's script items: handed to the script engine, which is loaded
// with the first of them. A failed Python item shows its box over the
// palette's window.
class TARVISK_EXPORT ScriptRunners {
public:
    explicit ScriptRunners(PaletteContext& context);
    // Adds the "python", "MaxScript" and "MEL" kinds, files and code.
    void addTo(RunnerTable& table);

    bool runPythonCode(const QString& code, const std::optional<QString>& path);
    bool runPythonFile(const QString& path);
    bool runMaxScriptFile(const QString& path);
    bool runMaxScriptCode(const QString& code);
    bool runMELFile(const QString& path);
    bool runMELCode(const QString& code);

private:
    PaletteContext& m_context;
};

} // namespace tvk
