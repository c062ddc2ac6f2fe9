#include "ProcessWatch.h"

namespace tvk {

ProcessWatch::~ProcessWatch() = default;

} // namespace tvk
