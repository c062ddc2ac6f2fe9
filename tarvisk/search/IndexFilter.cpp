/*
 * Turns a query into row numbers of one index snapshot: favourites for an empty text, else
 * expression matches or ranked fuzzy matches. Each query first passes through follow(), which
 * drops what was kept for another generation, because row numbers mean nothing across snapshots.
 * Plain words keep a stack of answers, and the standings are kept until the usage revision
 * changes.
 */
#include "search/IndexFilter.h"

#include "items/FuzzyPattern.h"
#include "search/PresetIndex.h"

#include <QSet>

namespace tvk {

namespace {

// Kept answers of plain words typed on: enough for any word typed.
constexpr qsizetype answersKept = 64;

// Favourites first, then the most used items, each the first item of its
// name in its preset.
QList<int> favourites(const IndexSnapshot& snapshot, const QList<UsageStore::Entry>& entries)
{
    QList<int> rows;
    QSet<int> listed;
    const auto add = [&](const UsageStore::Entry& entry) {
        // Usage data may name a preset the snapshot does not hold; such an entry adds no row.
        const int preset = snapshot.presetNamed(entry.key.preset);
        if (preset < 0)
            return false;
        const IndexedPreset& found = snapshot.presets.at(preset);
        // A preset's items lie in consecutive rows: with first 10 and count 3, rows 10, 11 and 12
        // are looked at.
        for (int row = found.first; row < found.first + found.count; ++row) {
            if (snapshot.items.at(row).name == entry.key.item) {
                if (listed.contains(row))
                    return false;
                listed.insert(row);
                rows.append(row);
                return true;
            }
        }
        return false;
    };
    for (const UsageStore::Entry& entry : entries) {
        if (entry.pinned)
            add(entry);
    }
    int used = 0;
    for (const UsageStore::Entry& entry : entries) {
        if (used >= IndexFilter::mostUsedShown)
            break;
        // add() stands last because it changes the lists, and only an entry that really gave a row
        // uses up one of the places.
        if (!entry.pinned && entry.weight > 0 && add(entry))
            ++used;
    }
    return rows;
}

} // namespace

void IndexFilter::follow(const IndexSnapshot& snapshot)
{
    // The flag is needed for the first snapshot, whose generation could equal the initial 0.
    if (m_known && m_generation == snapshot.generation)
        return;
    m_known = true;
    m_generation = snapshot.generation;
    m_answers.clear();
    m_fuzzy.forget();
    m_standingKnown = false;
    m_standings.clear();
}

QList<int> IndexFilter::rows(const IndexSnapshot& snapshot, const IndexQuery& query)
{
    follow(snapshot);
    // In the fuzzy mode the parsed pattern decides, so a text that leaves nothing to look for also
    // gets the favourites.
    if (query.mode == MatchMode::Fuzzy ? FuzzyPattern(query.text).isEmpty() : query.text.isEmpty())
        return favourites(snapshot, query.usage);
    if (query.mode == MatchMode::Regex)
        return expressionRows(snapshot, query.text);
    return fuzzyRows(snapshot, query);
}

QList<int> IndexFilter::expressionRows(const IndexSnapshot& snapshot, const QString& text)
{
    const NameMatcher matcher(text);
    const QList<QString>& names = snapshot.names;
    const QList<bool>& ascii = snapshot.asciiNames;
    // A real expression is tried on every name and not kept, and the kept words stay for later.
    if (!matcher.isLiteral()) {
        QList<int> rows;
        for (int row = 0; row < names.size(); ++row) {
            if (matcher.matches(names.at(row), ascii.at(row)))
                rows.append(row);
        }
        return rows;
    }
    // The kept answers that this word narrows stay; the last one of them
    // holds every name it can match.
    while (!m_answers.isEmpty()) {
        const Answer& last = m_answers.constLast();
        // With "a", "ab" and "abc" kept, going back to "ab" drops "abc" and returns the rows of
        // "ab" without a search.
        if (last.text == text)
            return last.rows;
        if (matcher.narrows(last.matcher))
            break;
        m_answers.removeLast();
    }
    // The names' bytes lie in one block, read in a row; the few names only
    // the engine reads go to it.
    const char* const bytes = snapshot.wordText.constData();
    const QList<qsizetype>& starts = snapshot.wordStarts;
    const QList<bool>& readable = snapshot.wordReadable;
    const auto matches = [&](int row) {
        if (!readable.at(row))
            return matcher.matches(names.at(row), ascii.at(row));
        const qsizetype start = starts.at(row);
        // A name ends where the next begins, so starts needs one entry more than there are names:
        // starts 0, 5, 9 give row 1 the bytes 5 to 8.
        return matcher.inWordText(std::string_view(bytes + start, size_t(starts.at(row + 1) - start)));
    };
    QList<int> rows;
    if (m_answers.isEmpty()) {
        for (int row = 0; row < names.size(); ++row) {
            if (matches(row))
                rows.append(row);
        }
    } else {
        for (const int row : m_answers.constLast().rows) {
            if (matches(row))
                rows.append(row);
        }
    }
    // Only the last answer is searched further, so losing the oldest costs at most a new search
    // when the user deletes that far back.
    if (m_answers.size() >= answersKept)
        m_answers.removeFirst();
    m_answers.append({text, matcher, rows});
    return rows;
}

QList<int> IndexFilter::fuzzyRows(const IndexSnapshot& snapshot, const IndexQuery& query)
{
    const FuzzyPattern letters(query.text);
    const QList<ScoredRow>& found =
        m_fuzzy.find(letters, static_cast<int>(snapshot.items.size()),
                     [&snapshot](int row) -> const FoldedItem& { return snapshot.items.at(row).folded; });
    const QList<Standing>& ranks = standings(snapshot, query);
    // Without usage data there is no table to index, and ranks.at(row) would be out of range.
    if (ranks.isEmpty())
        return rankRows(found);
    return rankRows(found, [&ranks](int row) { return ranks.at(row); });
}

// Each item's standing (pinned, how much used) by the usage data; empty when
// there is none.
const QList<Standing>& IndexFilter::standings(const IndexSnapshot& snapshot, const IndexQuery& query)
{
    // The revision is enough to compare here, since follow() clears the flag when the snapshot
    // changes.
    if (m_standingKnown && m_standingRevision == query.usageRevision)
        return m_standings;
    m_standingKnown = true;
    m_standingRevision = query.usageRevision;
    m_standings.clear();
    if (query.usage.isEmpty())
        return m_standings;
    m_standings.resize(snapshot.items.size());
    for (const UsageStore::Entry& entry : query.usage) {
        const int preset = snapshot.presetNamed(entry.key.preset);
        if (preset < 0)
            continue;
        const IndexedPreset& found = snapshot.presets.at(preset);
        for (int row = found.first; row < found.first + found.count; ++row) {
            // No break here: items of one name in a preset share the standing, although the
            // favourites list only the first of them.
            if (snapshot.items.at(row).name == entry.key.item)
                m_standings[row] = {entry.pinned, entry.weight};
        }
    }
    return m_standings;
}

} // namespace tvk
