#include "Dispatcher.h"

#include <stdexcept>

namespace tvk {

Dispatcher::Dispatcher(tarvisk& window)
    : m_window(window)
{
}

void Dispatcher::itemClicked(const QModelIndex&)
{
    throw std::logic_error("running items is not available in this build yet");
}

} // namespace tvk
