/*
 * Defines the virtual destructor out of line, with no cleanup of its own.
 */
#include "execution/ProcessWatch.h"

namespace tvk {

ProcessWatch::~ProcessWatch() = default;

} // namespace tvk
