#include "ItemCommands.h"

#include <stdexcept>

namespace tvk {

ItemCommands::ItemCommands(tarvisk& window)
    : m_window(window)
{
}

void ItemCommands::actionNew(const QString&, const QString&, const QString&, const QString&, const QString&,
                             const QString&, const QString&)
{
    throw std::logic_error("adding items is not available in this build yet");
}

bool ItemCommands::actionRemove(QStandardItem*)
{
    throw std::logic_error("removing items is not available in this build yet");
}

void ItemCommands::actionEdit(QStandardItem*)
{
    throw std::logic_error("editing items is not available in this build yet");
}

void ItemCommands::itemContextMenu(const QPoint&)
{
    throw std::logic_error("the item menu is not available in this build yet");
}

} // namespace tvk
