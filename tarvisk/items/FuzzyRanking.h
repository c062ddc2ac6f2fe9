#pragma once

#include "items/FoldedText.h"
#include "items/FuzzyPattern.h"
#include "tarvisk_export.h"

#include <QList>
#include <QString>

#include <functional>

namespace tvk {

// The texts fuzzy matching reads of one row of a list.
struct FoldedItem {
    FoldedText name;
    FoldedText description;
};

// A row that matches, with its item score (FuzzyPattern::itemScore).
struct ScoredRow {
    int row = 0;
    int score = 0;
};

// Finds the rows of a list whose item matches typed letters, and scores
// each. It keeps its answers to the letters typed on the way to the present
// ones: typing on looks only at the rows that matched before, and deleting a
// letter takes the earlier answer back. forget() whenever the rows change.
class TARVISK_EXPORT FuzzyMatches {
public:
    // The texts of a row; asked only while find() runs.
    using Texts = std::function<const FoldedItem&(int row)>;

    void forget() { m_answers.clear(); }
    // The matching rows in row order. Empty letters match every row.
    const QList<ScoredRow>& find(const FuzzyPattern& pattern, int rowCount, const Texts& texts);

private:
    struct Answer {
        QString letters;
        QList<ScoredRow> rows;
    };
    // Each one's letters begin the next one's.
    QList<Answer> m_answers;
};

// What ranks a row beyond its match: pinned by the user, how much used.
struct Standing {
    bool pinned = false;
    double weight = 0;
};
using StandingOf = std::function<Standing(int row)>;

// Whether row `a` ranks before row `b`, as rankRows orders them.
TARVISK_EXPORT bool ranksBefore(const ScoredRow& a, const Standing& aStanding, const ScoredRow& b,
                                const Standing& bStanding);

// The rows in ranked order: higher score first; among equal scores pinned
// rows, then the more used, then the list's own order. Without `standingOf`
// only the score and the list's order count.
TARVISK_EXPORT QList<int> rankRows(const QList<ScoredRow>& rows, const StandingOf& standingOf = {});

} // namespace tvk
