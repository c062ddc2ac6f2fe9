#pragma once

#include "items/FoldedText.h"
#include "tarvisk_export.h"

#include <QList>
#include <QString>

namespace tvk {

// Typed letters as the fuzzy filter takes them: a text matches when the
// letters appear in it in order, whatever comes between them (white space in
// the typed text is left out). Among the texts that match, a match scores
// higher the more of its letters begin words (so that "oh" finds "Open home
// folder"), the more of them follow each other, and the earlier it begins.
class TARVISK_EXPORT FuzzyPattern {
public:
    // The score of a text that does not match.
    static constexpr int noMatch = -1;

    explicit FuzzyPattern(const QString& typed = QString());

    bool isEmpty() const { return m_letters.isEmpty(); }
    // The folded letters, white space left out.
    const QString& letters() const { return m_letters; }

    // The best score of the letters in `text`, at least 0; noMatch when they
    // are not all in it, in order. An empty pattern scores 0 on anything.
    int score(const FoldedText& text) const;

    // The score of an item by its name, else (weaker: below every name that
    // matches) by its description.
    int itemScore(const FoldedText& name, const FoldedText& description) const;

    // Whether everything this pattern matches, `wider` matches too: its
    // letters begin with wider's (the user typed on).
    bool narrows(const FuzzyPattern& wider) const;

    // Item scores from this value up are matches of the name.
    static constexpr int nameScores = 1 << 20;

    // The score of the letters at these places of `text` (ascending, each
    // holding its letter); score() is the best of all placements.
    static int placementScore(const FoldedText& text, const QList<int>& places);

private:
    int scoreOf(const FoldedText& text, bool bestAlignment) const;
    int scoreAligned(const FoldedText& text) const;
    int scoreGreedy(const FoldedText& text) const;

    QString m_letters;
    quint64 m_mask = 0;
};

} // namespace tvk
