/*
 * Maps keys to runners in a vector searched linearly; adding a known key replaces its entry in
 * place.
 */
#include "execution/RunnerTable.h"

namespace tvk {

void RunnerTable::add(const QString& key, Runner runner)
{
    for (auto& entry : m_runners) {
        if (entry.first == key) {
            entry.second = std::move(runner);
            return;
        }
    }
    m_runners.emplace_back(key, std::move(runner));
}

// The pointer goes into the vector, so a later add() may invalidate it.
const RunnerTable::Runner* RunnerTable::find(const QString& key) const
{
    for (const auto& entry : m_runners) {
        if (entry.first == key)
            return &entry.second;
    }
    return nullptr;
}

} // namespace tvk
