/*
 * Keeps a reference to the window and answers every drop, whether a list, a file or a text, by
 * throwing std::logic_error, which callers must catch.
 */
#include "DropIntake.h"

#include <stdexcept>

namespace tvk {

DropIntake::DropIntake(tarvisk& window)
    : m_window(window)
{
}

void DropIntake::itemDropped(const DroppedData&)
{
    throw std::logic_error("dropping is not available in this build yet");
}

void DropIntake::_drop_file(const QString&)
{
    throw std::logic_error("dropping files is not available in this build yet");
}

void DropIntake::_drop_code(const QString&)
{
    throw std::logic_error("dropping text is not available in this build yet");
}

} // namespace tvk
