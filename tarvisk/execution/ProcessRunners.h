#pragma once

#include "tarvisk_export.h"

#include <QString>

namespace tvk {

class RunLog;

// Starts batch files, batch code and programs as separate processes, each
// run recorded in the run log.
class TARVISK_EXPORT ProcessRunners {
public:
    explicit ProcessRunners(RunLog& runs);
    bool _call_BATFile(const QString& path);
    bool _call_BATCode(const QString& code);
    bool _call_EXEFile(const QString& path);

private:
    RunLog& m_runs;
};

} // namespace tvk
