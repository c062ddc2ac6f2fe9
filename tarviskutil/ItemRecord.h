#pragma once

#include <QString>

namespace tvk {

// The seven stored texts of one item. A null QString is "no value" (JSON null),
// distinct from an empty text.
struct ItemRecord {
    QString name;
    QString icon_path;
    QString description;
    QString language;
    QString program_type;
    QString program_path;
    QString program_code;

    bool operator==(const ItemRecord& other) const
    {
        return name == other.name && icon_path == other.icon_path && description == other.description
            && language == other.language && program_type == other.program_type
            && program_path == other.program_path && program_code == other.program_code;
    }
};

} // namespace tvk
