#include "common/HostMode.h"

namespace tvk {

QString _mode = QStringLiteral("Standalone");

} // namespace tvk
