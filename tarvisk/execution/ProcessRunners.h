#pragma once

#include "tarvisk_export.h"

#include <QString>

namespace tvk {

class tarvisk;

// Starts batch files, batch code and programs as separate processes.
class TARVISK_EXPORT ProcessRunners {
public:
    explicit ProcessRunners(tarvisk& window);
    bool _call_BATFile(const QString& path);
    bool _call_BATCode(const QString& code);
    bool _call_EXEFile(const QString& path);

private:
    tarvisk& m_window;
};

} // namespace tvk
