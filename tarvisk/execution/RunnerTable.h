#pragma once

#include "tarvisk_export.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace tvk {

// The runners of the item kinds by dispatch key, "<language>_<program
// type>" ("MEL_file"): each runner file adds its own kinds. A runner takes
// the item's program path or program code and says whether the item ran.
class TARVISK_EXPORT RunnerTable {
public:
    using Runner = std::function<bool(const QString& pathOrCode)>;

    // Adds or replaces the runner of a key.
    void add(const QString& key, Runner runner);
    // The runner of a key (compared exactly, letter case included); null
    // when the table holds none.
    const Runner* find(const QString& key) const;

private:
    std::vector<std::pair<QString, Runner>> m_runners;
};

} // namespace tvk
