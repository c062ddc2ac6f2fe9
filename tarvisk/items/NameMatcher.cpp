#include "items/NameMatcher.h"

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

} // namespace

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
    // Outside ASCII, case folding has cases (such as the Kelvin sign) that
    // only the engine knows.
    if (m_literal.isEmpty() || !asciiName)
        return m_expression.match(name).hasMatch();
    return containsLiteral(name);
}

bool NameMatcher::isAscii(QStringView name)
{
    for (const QChar c : name) {
        if (c.unicode() > 0x7f)
            return false;
    }
    return true;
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
