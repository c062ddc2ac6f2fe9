#pragma once

#include "items/FuzzyRanking.h"
#include "items/ItemFilterProxy.h"
#include "items/NameMatcher.h"
#include "tarvisk_export.h"
#include "usage/UsageStore.h"

#include <QList>
#include <QString>

namespace tvk {

struct IndexSnapshot;

// What the search over every preset looks for at one moment: the matching
// mode, the typed text, and the user's usage data of the library (for the
// ranking and the favourites). A value: the thread that reads the index
// filters a new snapshot with a copy.
struct TARVISK_EXPORT IndexQuery {
    MatchMode mode = MatchMode::Regex;
    QString text;
    QList<UsageStore::Entry> usage; // heaviest first
    quint64 usageRevision = 0;

    // The same rows for the same snapshot.
    bool sameAs(const IndexQuery& other) const
    {
        return mode == other.mode && text == other.text && usageRevision == other.usageRevision;
    }
};

// The rows of a snapshot that a query shows, in the order shown: with an
// empty text the favourites and the most used items; in the
// regular-expression mode the matching names in the presets' order; in the
// fuzzy mode the matching items ranked by score and use. Keeps its answers
// for the next query on the same snapshot: a plain word typed on looks only
// at the names that matched before, a letter taken back finds its answer
// again. Not shared: one thread at a time.
class TARVISK_EXPORT IndexFilter {
public:
    QList<int> rows(const IndexSnapshot& snapshot, const IndexQuery& query);

    // With an empty filter, this many of the most used items follow the
    // favourites.
    static constexpr int mostUsedShown = 20;

private:
    QList<int> expressionRows(const IndexSnapshot& snapshot, const QString& text);
    QList<int> fuzzyRows(const IndexSnapshot& snapshot, const IndexQuery& query);
    const QList<Standing>& standings(const IndexSnapshot& snapshot, const IndexQuery& query);
    void follow(const IndexSnapshot& snapshot);

    quint64 m_generation = 0;
    bool m_known = false;
    struct Answer {
        QString text;
        NameMatcher matcher;
        QList<int> rows;
    };
    // Plain words, each one held by the next.
    QList<Answer> m_answers;
    FuzzyMatches m_fuzzy;
    QList<Standing> m_standings;
    quint64 m_standingRevision = 0;
    bool m_standingKnown = false;
};

} // namespace tvk
