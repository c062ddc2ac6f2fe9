#include "ProcessRunners.h"

#include <stdexcept>

namespace tvk {

ProcessRunners::ProcessRunners(tarvisk& window)
    : m_window(window)
{
}

bool ProcessRunners::_call_BATFile(const QString&)
{
    throw std::logic_error("batch files are not available in this build yet");
}

bool ProcessRunners::_call_BATCode(const QString&)
{
    throw std::logic_error("batch code is not available in this build yet");
}

bool ProcessRunners::_call_EXEFile(const QString&)
{
    throw std::logic_error("programs are not available in this build yet");
}

} // namespace tvk
