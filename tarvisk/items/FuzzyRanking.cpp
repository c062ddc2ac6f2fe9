#include "items/FuzzyRanking.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

namespace tvk {

const QList<ScoredRow>& FuzzyMatches::find(const FuzzyPattern& pattern, int rowCount, const Texts& texts)
{
    // Answers for letters the present ones do not begin with are of no more
    // use; the longest one left holds every row that can still match.
    while (!m_answers.isEmpty() && !pattern.letters().startsWith(m_answers.constLast().letters))
        m_answers.removeLast();
    if (!m_answers.isEmpty() && m_answers.constLast().letters == pattern.letters())
        return m_answers.constLast().rows;

    QList<ScoredRow> found;
    const auto consider = [&](int row) {
        const FoldedItem& item = texts(row);
        const int score = pattern.itemScore(item.name, item.description);
        if (score != FuzzyPattern::noMatch)
            found.append({row, score});
    };
    if (m_answers.isEmpty()) {
        found.reserve(rowCount);
        for (int row = 0; row < rowCount; ++row)
            consider(row);
    } else {
        const QList<ScoredRow>& before = m_answers.constLast().rows;
        found.reserve(before.size());
        for (const ScoredRow& scored : before)
            consider(scored.row);
    }
    m_answers.append({pattern.letters(), std::move(found)});
    return m_answers.constLast().rows;
}

namespace {

// Rank keys packed into one number where they fit, which sorts many times
// faster than comparing the parts: score, pinned, weight (the float's upper
// bits keep its order), then the row reversed, so that a descending order of
// the keys is the ranked order.
constexpr int rowBits = 20;
constexpr int weightBits = 22;
constexpr int scoreShift = rowBits + weightBits + 1;
constexpr std::uint64_t rowMask = (std::uint64_t(1) << rowBits) - 1;

std::uint64_t weightBitsOf(double weight)
{
    const float w = weight > 0 ? static_cast<float>(weight) : 0.0f;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &w, sizeof bits);
    return bits >> (32 - weightBits);
}

bool packable(const ScoredRow& r)
{
    return r.row >= 0 && std::uint64_t(r.row) <= rowMask && r.score >= 0 && r.score < (1 << (64 - scoreShift));
}

// Rows in ascending order, each of which fits a packed key.
bool fitsPacked(const QList<ScoredRow>& rows)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!packable(rows.at(i)) || (i > 0 && rows.at(i - 1).row >= rows.at(i).row))
            return false;
    }
    return true;
}

std::uint64_t packedKey(const ScoredRow& r, const Standing& standing)
{
    return (std::uint64_t(r.score) << scoreShift) | (std::uint64_t(standing.pinned) << (scoreShift - 1))
        | (weightBitsOf(standing.weight) << rowBits) | (rowMask - std::uint64_t(r.row));
}

// Sorts packed keys in descending order. A key's row part only breaks ties,
// and rows come in ascending order, which is what the ties need: a stable
// radix sort of the rest (least significant digit first, digits all keys
// share skipped) gives the order in a few passes over the keys.
void sortDescending(std::vector<std::uint64_t>& keys)
{
    constexpr int digitBits = 11;
    constexpr std::uint64_t digitMask = (std::uint64_t(1) << digitBits) - 1;
    std::vector<std::uint64_t> spare(keys.size());
    std::vector<std::size_t> counts(std::size_t(1) << digitBits);
    for (int shift = rowBits; shift < 64; shift += digitBits) {
        std::fill(counts.begin(), counts.end(), 0);
        // Descending: the complement's digit sorts ascending.
        for (const std::uint64_t key : keys)
            ++counts[(~key >> shift) & digitMask];
        if (std::find(counts.begin(), counts.end(), keys.size()) != counts.end())
            continue;
        std::size_t total = 0;
        for (std::size_t& count : counts)
            total += std::exchange(count, total);
        for (const std::uint64_t key : keys)
            spare[counts[(~key >> shift) & digitMask]++] = key;
        keys.swap(spare);
    }
}

} // namespace

bool ranksBefore(const ScoredRow& a, const Standing& aStanding, const ScoredRow& b, const Standing& bStanding)
{
    if (packable(a) && packable(b))
        return packedKey(a, aStanding) > packedKey(b, bStanding);
    return std::tie(b.score, bStanding.pinned, bStanding.weight, a.row)
        < std::tie(a.score, aStanding.pinned, aStanding.weight, b.row);
}

QList<int> rankRows(const QList<ScoredRow>& rows, const StandingOf& standingOf)
{
    QList<int> ranked;
    ranked.reserve(rows.size());
    if (fitsPacked(rows)) {
        std::vector<std::uint64_t> keys;
        keys.reserve(rows.size());
        for (const ScoredRow& r : rows)
            keys.push_back(packedKey(r, standingOf ? standingOf(r.row) : Standing()));
        sortDescending(keys);
        for (const std::uint64_t key : keys)
            ranked.append(static_cast<int>(rowMask - (key & rowMask)));
        return ranked;
    }
    struct Key {
        int score;
        bool pinned;
        double weight;
        int row;
    };
    std::vector<Key> keys;
    keys.reserve(rows.size());
    for (const ScoredRow& r : rows) {
        const Standing standing = standingOf ? standingOf(r.row) : Standing();
        keys.push_back({r.score, standing.pinned, standing.weight, r.row});
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return std::tie(b.score, b.pinned, b.weight, a.row) < std::tie(a.score, a.pinned, a.weight, b.row);
    });
    for (const Key& key : keys)
        ranked.append(key.row);
    return ranked;
}

} // namespace tvk
