/*
 * Writes one line per failure to stderr and flushes it at once.
 */
#include "FailureReport.h"

#include <cstdio>

namespace tvk {

void reportFailure(const char* action, const std::exception& error)
{
    std::fprintf(stderr, "tarvisk: %s failed: %s\n", action, error.what());
    std::fflush(stderr);
}

} // namespace tvk
