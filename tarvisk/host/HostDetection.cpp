/*
 * Picks the host mode by probing imports, then stores it in `_mode` for the whole process.
 */
#include "host/HostDetection.h"

#include "common/HostMode.h"

namespace tvk {

bool HostDetection::s_decided = false;

QString HostDetection::decide(const ModuleProbe& canImport)
{
    QString mode = QStringLiteral("Standalone");
    if (canImport("pymxs") && (canImport("MaxPlus") || canImport("qtmax")))
        mode = QStringLiteral("3dsmax");
    if (canImport("maya"))
        mode = QStringLiteral("maya");
    return mode;
}

void HostDetection::decideOnce(const std::function<QString()>& decision)
{
    if (s_decided)
        return;
    _mode = decision();
    // Set only after the decision returns, so one that throws leaves the mode open for a later
    // call.
    s_decided = true;
}

} // namespace tvk
