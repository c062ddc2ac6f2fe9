#pragma once

#include "ItemRecord.h"

#include <array>
#include <string_view>

namespace tvk::itemmembers {

// One of the seven members of an item in a preset's JSON.
struct Member {
    std::string_view key;
    QString ItemRecord::*field;
    bool shared; // few distinct values: on reading, one string serves every item
};

// Sorted by key: the order in which they are written, and in which a missing
// one is reported.
inline constexpr std::array<Member, 7> members{{
    {"description", &ItemRecord::description, false},
    {"icon_path", &ItemRecord::icon_path, true},
    {"language", &ItemRecord::language, true},
    {"name", &ItemRecord::name, false},
    {"program_code", &ItemRecord::program_code, false},
    {"program_path", &ItemRecord::program_path, false},
    {"program_type", &ItemRecord::program_type, true},
}};

} // namespace tvk::itemmembers
