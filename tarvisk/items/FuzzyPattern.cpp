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
}

bool FuzzyPattern::narrows(const FuzzyPattern& wider) const
{
    return m_letters.startsWith(wider.m_letters);
}

int FuzzyPattern::score(const FoldedText& text) const
{
    const qsizetype m = m_letters.size();
    if (m == 0)
        return 0;
    const qsizetype n = text.text().size();
    if (m > n)
        return noMatch;
    // The quick answer for most texts: are the letters there at all?
    const QChar* p = m_letters.constData();
    const QChar* s = text.text().constData();
    qsizetype i = 0;
    for (qsizetype j = 0; j < n && i < m; ++j) {
        if (s[j] == p[i])
            ++i;
    }
    if (i < m)
        return noMatch;
    return n <= alignedLength ? scoreAligned(text) : scoreGreedy(text);
}

// The best of all ways to place the letters: for each letter and each place
// of it, the best score of the letters so far ending there. The gap cost
// grows by the same step with every character left out, so the best earlier
// place is carried along instead of searched for.
int FuzzyPattern::scoreAligned(const FoldedText& text) const
{
    const int m = static_cast<int>(m_letters.size());
    const int n = static_cast<int>(text.text().size());
    const QChar* p = m_letters.constData();
    const QChar* s = text.text().constData();
    const char* starts = text.starts().constData();

    std::array<int, alignedLength> previous;
    std::array<int, alignedLength> current;
    for (int j = 0; j < n; ++j) {
        previous[j] =
            s[j] == p[0] ? matchScore + firstLetterBonusFactor * bonusOf(starts[j]) - leadCost(j) : impossible;
    }

    for (int i = 1; i < m; ++i) {
        // Best over places k <= j - 2 of the letter before: with the growing
        // gap cost, and (for long gaps) with the capped one.
        int withGap = impossible;
        int bestBefore = impossible;
        for (int j = 0; j < n; ++j) {
            if (j >= 2) {
                const int k = j - 2;
                withGap = std::max(withGap - gapExtension, previous[k] - gapStart);
                bestBefore = std::max(bestBefore, previous[k]);
            }
            if (j < i || s[j] != p[i]) {
                current[j] = impossible;
                continue;
            }
            int best = std::max(withGap, bestBefore - maxGapCost);
            if (previous[j - 1] > impossible)
                best = std::max(best, previous[j - 1] + consecutiveBonus);
            current[j] = best > impossible / 2 ? best + matchScore + bonusOf(starts[j]) : impossible;
        }
        std::swap(previous, current);
    }
    int best = impossible;
    for (int j = m - 1; j < n; ++j)
        best = std::max(best, previous[j]);
    return std::max(best, 0);
}

// Each letter at the first place after the one before.
int FuzzyPattern::scoreGreedy(const FoldedText& text) const
{
    const qsizetype m = m_letters.size();
    const qsizetype n = text.text().size();
    const QChar* p = m_letters.constData();
    const QChar* s = text.text().constData();
    const char* starts = text.starts().constData();
    int total = 0;
    qsizetype last = -1;
    qsizetype i = 0;
    for (qsizetype j = 0; j < n && i < m; ++j) {
        if (s[j] != p[i])
            continue;
        total += matchScore + bonusOf(starts[j]) * (last < 0 ? firstLetterBonusFactor : 1);
        if (last < 0)
            total -= leadCost(static_cast<int>(j));
        else if (j == last + 1)
            total += consecutiveBonus;
        else
            total -= gapCost(static_cast<int>(j - last - 1));
        last = j;
        ++i;
    }
    return std::max(total, 0);
}

int FuzzyPattern::itemScore(const FoldedText& name, const FoldedText& description) const
{
    const int byName = score(name);
    if (byName != noMatch)
        return nameScores + byName;
    return score(description);
}

} // namespace tvk
