#pragma once

#include "tarvisk_export.h"

#include <QString>

namespace tvk {

class RunLog;
class RunnerTable;

// Starts batch files, batch code and programs as separate processes, each
// run recorded in the run log.
class TARVISK_EXPORT ProcessRunners {
public:
    explicit ProcessRunners(RunLog& runs);
    // Adds "bat_file", "bat_code" and "exe_file".
    void addTo(RunnerTable& table);

    bool runBatchFile(const QString& path);
    bool runBatchCode(const QString& code);
    bool runProgram(const QString& path);

private:
    RunLog& m_runs;
};

} // namespace tvk
