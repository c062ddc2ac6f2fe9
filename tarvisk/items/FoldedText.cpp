/*
 * Reduces text to case-folded base letters, so that differently written forms compare equal. The
 * constructor and fold() share foldInto(), which keeps stored and typed text under the same rules.
 * For each character it takes the kind from the original form, as folding would lose the capitals,
 * and startOf() weighs that kind against the one before. Starts are written in step with the text,
 * one per UTF-16 unit.
 */
#include "items/FoldedText.h"


namespace tvk {

namespace {

enum class Kind { Other, Lower, Upper, Digit };

// ASCII is settled by plain comparisons before the slower Unicode lookups.
Kind kindOf(char32_t c)
{
    if (c < 0x80) {
        if (c >= 'a' && c <= 'z')
            return Kind::Lower;
        if (c >= 'A' && c <= 'Z')
            return Kind::Upper;
        if (c >= '0' && c <= '9')
            return Kind::Digit;
        return Kind::Other;
    }
    if (QChar::isDigit(c))
        return Kind::Digit;
    if (QChar::isUpper(c) || QChar::isTitleCase(c))
        return Kind::Upper;
    // Letters without case land here too, so a capital after one begins a hump.
    if (QChar::isLetterOrNumber(c))
        return Kind::Lower;
    return Kind::Other;
}

bool isMark(char32_t c)
{
    // Unicode has no combining marks below U+0300.
    if (c < 0x300)
        return false;
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing;
}

// The letter under its accents: canonical decompositions are followed to
// their first character ("ǖ" -> "ü" -> "u"). Compatibility forms (ligatures,
// full-width letters) are left alone.
char32_t baseOf(char32_t c)
{
    // No character below U+00C0 has a canonical decomposition, so most text skips the lookup.
    while (c >= 0xc0 && QChar::decompositionTag(c) == QChar::Canonical) {
        const QString decomposed = QChar::decomposition(c);
        if (decomposed.isEmpty())
            break;
        const char32_t next = decomposed.size() > 1 && decomposed.at(0).isHighSurrogate()
                && decomposed.at(1).isLowSurrogate()
            ? QChar::surrogateToUcs4(decomposed.at(0), decomposed.at(1))
            : decomposed.at(0).unicode();
        if (next == c)
            break;
        c = next;
    }
    return c;
}

// In "tool23" the "t" is a WordStart, "2" a Hump and "3" Inner. In "HTTP" only the "H" is marked,
// since a capital after a capital stays Inner.
FoldedText::Start startOf(Kind previous, Kind kind)
{
    if (kind == Kind::Other)
        return FoldedText::Inner;
    if (previous == Kind::Other)
        return FoldedText::WordStart;
    if ((kind == Kind::Upper && previous == Kind::Lower) || (kind == Kind::Digit && previous != Kind::Digit))
        return FoldedText::Hump;
    return FoldedText::Inner;
}

// Folds `text` into `out`, and marks the word starts into `starts` when it
// is given. Written through plain pointers into buffers of the text's length
// (folding hardly ever lengthens a text): this runs for every item of a
// list.
void foldInto(QStringView text, QString& out, QByteArray* starts)
{
    const qsizetype length = text.size();
    out.resize(length);
    QChar* to = out.data();
    char* startTo = nullptr;
    if (starts) {
        starts->resize(length);
        startTo = starts->data();
    }
    qsizetype written = 0;
    const auto put = [&](char16_t unit, char start) {
        // Resizing may move the buffers, so both pointers are fetched again.
        if (written == out.size()) {
            out.resize(written + 8);
            to = out.data();
            if (starts) {
                starts->resize(written + 8);
                startTo = starts->data();
            }
        }
        to[written] = QChar(unit);
        if (startTo)
            startTo[written] = start;
        ++written;
    };
    Kind previous = Kind::Other;
    for (qsizetype i = 0; i < length; ++i) {
        char32_t c = text[i].unicode();
        if (c < 0x80) {
            const Kind kind = kindOf(c);
            put(static_cast<char16_t>(kind == Kind::Upper ? c + ('a' - 'A') : c), startOf(previous, kind));
            previous = kind;
            continue;
        }
        // A valid pair is read as one character and its second half skipped; a lone surrogate goes
        // on as it is.
        if (QChar::isHighSurrogate(c) && i + 1 < length && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        // A combining mark belongs to the letter before it, which keeps its
        // place in the word.
        if (isMark(c))
            continue;
        const Kind kind = kindOf(c);
        const char32_t folded = QChar::toCaseFolded(baseOf(c));
        const char start = startOf(previous, kind);
        // Only the first half carries the start, so a character outside the BMP counts as one word
        // start.
        if (QChar::requiresSurrogates(folded)) {
            put(QChar::highSurrogate(folded), start);
            put(QChar::lowSurrogate(folded), FoldedText::Inner);
        } else {
            put(static_cast<char16_t>(folded), start);
        }
        previous = kind;
    }
    // Dropped marks leave the text shorter than its buffer, and growing by eight can leave spare
    // room.
    out.truncate(written);
    if (starts)
        starts->truncate(written);
}

} // namespace

FoldedText::FoldedText(QStringView text)
{
    foldInto(text, m_text, &m_starts);
    // The mask is taken from the folded text, so this must follow foldInto().
    m_mask = maskOf(m_text);
}

// Letters take bits 0 to 25, digits 26 to 35, and everything else shares 36 to 63. So "c" sets bit
// 2, "7" bit 33, and "-" (45, remainder 17) bit 53. Capitals would fall among the shared bits,
// hence the need for folded input.
quint64 FoldedText::maskOf(QStringView folded)
{
    quint64 mask = 0;
    for (const QChar c : folded) {
        const char16_t u = c.unicode();
        int bit = 0;
        if (u >= u'a' && u <= u'z')
            bit = u - u'a';
        else if (u >= u'0' && u <= u'9')
            bit = 26 + (u - u'0');
        else
            bit = 36 + u % 28;
        mask |= quint64(1) << bit;
    }
    return mask;
}

QString FoldedText::fold(QStringView text)
{
    QString out;
    foldInto(text, out, nullptr);
    return out;
}

} // namespace tvk
