#include "items/FuzzyPattern.h"

#include <algorithm>
#include <array>
#include <climits>

namespace tvk {

namespace {

// Each matched letter scores; a letter that begins a word, or follows the
// matched letter before it, scores more (the first typed letter's word start
// twice: a match that begins where a word begins is what acronyms and
// prefixes look for); letters left out between two matched ones cost a
// little, and so does each character before the first match. The costs are
// capped, so that a long word between two word starts does not outweigh
// them.
constexpr int matchScore = 16;
constexpr int wordStartBonus = 12;
constexpr int humpBonus = 9;
constexpr int consecutiveBonus = 8;
constexpr int gapStart = 3;
constexpr int gapExtension = 1;
constexpr int maxGapCost = 12;
constexpr int maxLeadCost = 12;
constexpr int firstLetterBonusFactor = 2;
// Texts up to this length get the best alignment of the letters; longer
// ones (a long description) the first one found.
constexpr int alignedLength = 256;
constexpr int impossible = INT_MIN / 4;

int bonusOf(char start)
{
    switch (start) {
    case FoldedText::WordStart:
        return wordStartBonus;
    case FoldedText::Hump:
        return humpBonus;
    default:
        return 0;
    }
}

int gapCost(int gap)
{
    return gap <= 0 ? 0 : std::min(gapStart + (gap - 1) * gapExtension, maxGapCost);
}

int leadCost(int position)
{
    return std::min(position, maxLeadCost);
}

} // namespace

FuzzyPattern::FuzzyPattern(const QString& typed)
{
    const QString folded = FoldedText::fold(typed);
    m_letters.reserve(folded.size());
    for (const QChar c : folded) {
        if (!c.isSpace())
            m_letters.append(c);
    }
    m_mask = FoldedText::maskOf(m_letters);
}

bool FuzzyPattern::narrows(const FuzzyPattern& wider) const
{
    return m_letters.startsWith(wider.m_letters);
}

int FuzzyPattern::score(const FoldedText& text) const
{
    return scoreOf(text, true);
}

int FuzzyPattern::scoreOf(const FoldedText& text, bool bestAlignment) const
{
    const qsizetype m = m_letters.size();
    if (m == 0)
        return 0;
    const qsizetype n = text.text().size();
    if (m > n || (text.mask() & m_mask) != m_mask)
        return noMatch;
    // The quick answer for most other texts: are the letters there at all?
    const QChar* p = m_letters.constData();
    const QChar* s = text.text().constData();
    qsizetype i = 0;
    for (qsizetype j = 0; j < n && i < m; ++j) {
        if (s[j] == p[i])
            ++i;
    }
    if (i < m)
        return noMatch;
    return bestAlignment && n <= alignedLength ? scoreAligned(text) : scoreGreedy(text);
}

// The best of all ways to place the letters: for each letter and each place
// of it, the best score of the letters so far ending there. The gap cost
// grows by the same step with every character left out, so the best earlier
// place is carried along instead of searched for. Each letter is looked for
// only between its first possible place (all letters before it as early as
// they go) and its last (all letters after it as late as they go).
int FuzzyPattern::scoreAligned(const FoldedText& text) const
{
    const int m = static_cast<int>(m_letters.size());
    const int n = static_cast<int>(text.text().size());
    const QChar* p = m_letters.constData();
    const QChar* s = text.text().constData();
    const char* starts = text.starts().constData();
    if (m < 1 || m > n || n > alignedLength)
        return noMatch;

    std::array<int, alignedLength> earliest;
    std::array<int, alignedLength> latest;
    for (int i = 0, j = 0; i < m; ++i, ++j) {
        while (s[j] != p[i])
            ++j;
        earliest[i] = j;
    }
    for (int i = m - 1, j = n - 1; i >= 0; --i, --j) {
        while (s[j] != p[i])
            --j;
        latest[i] = j;
    }

    if (m == 1) {
        // One letter: its best place alone.
        int best = impossible;
        for (int j = earliest[0]; j <= latest[0]; ++j) {
            if (s[j] == p[0])
                best = std::max(best, matchScore + firstLetterBonusFactor * bonusOf(starts[j]) - leadCost(j));
        }
        return std::max(best, 0);
    }

    std::array<int, alignedLength> rowA;
    std::array<int, alignedLength> rowB;
    int* previous = rowA.data();
    int* current = rowB.data();
    for (int j = earliest[0]; j <= latest[0]; ++j) {
        previous[j] =
            s[j] == p[0] ? matchScore + firstLetterBonusFactor * bonusOf(starts[j]) - leadCost(j) : impossible;
    }
    for (int i = 1; i < m; ++i) {
        // The places of the letter before.
        const int from = earliest[i - 1];
        const int to = latest[i - 1];
        // Best over its places k <= j - 2: with the growing gap cost, and
        // (for long gaps) with the capped one.
        int withGap = impossible;
        int bestBefore = impossible;
        for (int j = from + 1; j <= latest[i]; ++j) {
            const int k = j - 2;
            if (k >= from && k <= to) {
                withGap = std::max(withGap - gapExtension, previous[k] - gapStart);
                bestBefore = std::max(bestBefore, previous[k]);
            } else {
                withGap -= gapExtension;
            }
            if (j < earliest[i])
                continue;
            if (s[j] != p[i]) {
                current[j] = impossible;
                continue;
            }
            int best = std::max(withGap, bestBefore - maxGapCost);
            if (j - 1 <= to && previous[j - 1] > impossible)
                best = std::max(best, previous[j - 1] + consecutiveBonus);
            current[j] = best > impossible / 2 ? best + matchScore + bonusOf(starts[j]) : impossible;
        }
        std::swap(previous, current);
    }
    int best = impossible;
    for (int j = earliest[m - 1]; j <= latest[m - 1]; ++j)
        best = std::max(best, previous[j]);
    return std::max(best, 0);
}

int FuzzyPattern::placementScore(const FoldedText& text, const QList<int>& places)
{
    const char* starts = text.starts().constData();
    int total = 0;
    for (qsizetype i = 0; i < places.size(); ++i) {
        const int j = places.at(i);
        if (i == 0) {
            total += matchScore + firstLetterBonusFactor * bonusOf(starts[j]) - leadCost(j);
            continue;
        }
        total += matchScore + bonusOf(starts[j]);
        const int last = places.at(i - 1);
        total += j == last + 1 ? consecutiveBonus : -gapCost(j - last - 1);
    }
    return std::max(total, 0);
}

// Each letter at the first place after the one before.
int FuzzyPattern::scoreGreedy(const FoldedText& text) const
{
    const qsizetype m = m_letters.size();
    const qsizetype n = text.text().size();
    const QChar* p = m_letters.constData();
    const QChar* s = text.text().constData();
    QList<int> places;
    places.reserve(m);
    for (qsizetype j = 0; j < n && places.size() < m; ++j) {
        if (s[j] == p[places.size()])
            places.append(static_cast<int>(j));
    }
    return placementScore(text, places);
}

int FuzzyPattern::itemScore(const FoldedText& name, const FoldedText& description) const
{
    const int byName = score(name);
    if (byName != noMatch)
        return nameScores + byName;
    // A weaker match anyway: the first placement of the letters is score
    // enough, and a description is long.
    return scoreOf(description, false);
}

} // namespace tvk
