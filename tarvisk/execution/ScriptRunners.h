#pragma once

#include "tarvisk_export.h"

#include <QString>

#include <optional>

namespace tvk {

class tarvisk;

// The window's script items: handed to the script engine, which is loaded
// with the first of them.
class TARVISK_EXPORT ScriptRunners {
public:
    explicit ScriptRunners(tarvisk& window);
    bool _call_PythonCode(const QString& code, const std::optional<QString>& path);
    bool _call_PythonFile(const QString& path);
    bool _call_MaxScriptFile(const QString& path);
    bool _call_MaxScriptCode(const QString& code);
    bool _call_MELFile(const QString& path);
    bool _call_MELCode(const QString& code);

private:
    tarvisk& m_window;
};

} // namespace tvk
