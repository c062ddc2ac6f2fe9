#include "items/NameMatcher.h"

#include <algorithm>

namespace tvk {

namespace {

char lowerAscii(char16_t c)
{
    return static_cast<char>(c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c);
}

// Patterns keep the meaning they had with Qt's former QRegExp: \w, \d, \s
// and \b know every letter and digit, and the dot takes a line break too.
constexpr QRegularExpression::PatternOptions filterOptions = QRegularExpression::CaseInsensitiveOption
    | QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::DotMatchesEverythingOption;

// A name's character as a plain word's character it matches without regard
// to case: ASCII in lower case, and the two letters outside ASCII that the
// engine takes for an ASCII one in the other case (the Kelvin sign for k,
// the long s for s). Any other character matches no plain word's: 0, which
// no plain word holds.
char foldedForWord(char16_t c)
{
    if (c < 0x80)
        return lowerAscii(c);
    if (c == 0x212A)
        return 'k';
    if (c == 0x017F)
        return 's';
    return 0;
}

bool hasSurrogates(QStringView name)
{
    for (const QChar c : name) {
        if (c.isSurrogate())
            return true;
    }
    return false;
}

} // namespace

QRegularExpression::PatternOptions NameMatcher::patternOptions()
{
    return filterOptions;
}

NameMatcher::NameMatcher(const QString& pattern)
    : m_expression(pattern, filterOptions)
    , m_empty(pattern.isEmpty())
    // Asked once: the expression answers under a lock of its own.
    , m_valid(m_expression.isValid())
{
    if (isPlainAsciiWord(pattern))
        m_literal = pattern.toLatin1().toLower();
}

// Printable ASCII without any character that means something to the engine.
bool NameMatcher::isPlainAsciiWord(const QString& pattern)
{
    static const QLatin1String special("\\^$.|?*+()[]{}");
    for (const QChar c : pattern) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e || special.contains(c))
            return false;
    }
    return !pattern.isEmpty();
}

bool NameMatcher::matches(const QString& name) const
{
    if (m_empty)
        return true;
    return matches(name, !m_literal.isEmpty() && isAscii(name));
}

bool NameMatcher::matches(const QString& name, bool asciiName) const
{
    if (m_empty)
        return true;
    if (!m_valid)
        return false;
    if (m_literal.isEmpty())
        return m_expression.match(name).hasMatch();
    if (asciiName)
        return containsLiteral(name);
    // The engine refuses a name of broken UTF-16 outright: names beyond the
    // basic plane (rare) are left to it.
    if (hasSurrogates(name))
        return m_expression.match(name).hasMatch();
    return containsFolded(name);
}

bool NameMatcher::narrows(const NameMatcher& broader) const
{
    // Where this word matches, each of its characters stands for itself in
    // either case, so the part of it that is the broader word matches that.
    return isLiteral() && broader.isLiteral() && m_literal.contains(broader.m_literal);
}

bool NameMatcher::isAscii(QStringView name)
{
    for (const QChar c : name) {
        if (c.unicode() > 0x7f)
            return false;
    }
    return true;
}

bool NameMatcher::appendWordText(QByteArray& text, QStringView name)
{
    const qsizetype at = text.size();
    text.resize(at + name.size());
    char* out = text.data() + at;
    bool readable = true;
    for (const QChar c : name) {
        readable = readable && !c.isSurrogate();
        *out++ = foldedForWord(c.unicode());
    }
    if (!readable)
        std::fill(text.begin() + at, text.end(), '\0');
    return readable;
}

bool NameMatcher::containsFolded(QStringView name) const
{
    const qsizetype length = m_literal.size();
    for (qsizetype start = 0; start + length <= name.size(); ++start) {
        qsizetype i = 0;
        while (i < length && foldedForWord(name[start + i].unicode()) == m_literal[i])
            ++i;
        if (i == length)
            return true;
    }
    return false;
}

bool NameMatcher::containsLiteral(QStringView name) const
{
    const qsizetype length = m_literal.size();
    for (qsizetype start = 0; start + length <= name.size(); ++start) {
        qsizetype i = 0;
        while (i < length && lowerAscii(name[start + i].unicode()) == m_literal[i])
            ++i;
        if (i == length)
            return true;
    }
    return false;
}

} // namespace tvk
