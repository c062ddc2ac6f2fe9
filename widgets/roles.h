#pragma once

#include <Qt>

namespace tvk::roles {

// Item fields live under these roles. They count up from the display role, so
// they coincide with Qt's own roles: the name is the tooltip, the description
// the status tip, and the icon shares the edit/display slot of a standard item.
constexpr int icon_path_role = Qt::DisplayRole + 1;
constexpr int icon_role = Qt::DisplayRole + 2;
constexpr int name_role = Qt::DisplayRole + 3;
constexpr int description_role = Qt::DisplayRole + 4;
constexpr int language_role = Qt::DisplayRole + 5;
constexpr int program_type_role = Qt::DisplayRole + 6;
constexpr int program_path_role = Qt::DisplayRole + 7;
constexpr int program_code_role = Qt::DisplayRole + 8;

// Not an item field but a question to the model: the icon picture as views
// draw it, if it is at hand, else a null picture while it is being decoded
// (the view is told to draw again once it is in). Models that do not know
// this role give no value, and views read `icon_role` instead.
constexpr int icon_ready_role = Qt::UserRole + 1;

// Not an item field either: the name of the preset a row of a search over
// every preset belongs to. The open preset's own rows give no value.
constexpr int preset_name_role = Qt::UserRole + 2;

} // namespace tvk::roles
