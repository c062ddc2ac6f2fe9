#pragma once

#include "tarvisk_export.h"

#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <string_view>

namespace tvk {

// A case-insensitive regular expression that may match anywhere in a name.
// Typed filters are mostly plain words; such a pattern matches exactly where
// its characters appear in a row, each as itself or in the other case, so a
// case-blind substring search gives the same answer many times faster than
// the expression engine, on any name the search can read (no surrogates).
class TARVISK_EXPORT NameMatcher {
public:
    explicit NameMatcher(const QString& pattern = QString());

    // The options every filter expression is made with.
    static QRegularExpression::PatternOptions patternOptions();

    const QRegularExpression& expression() const { return m_expression; }
    // Whether the pattern is a plain word, matched without the engine.
    bool isLiteral() const { return !m_literal.isEmpty(); }
    // Whether every name this pattern matches also matches `broader`'s
    // pattern (both plain words, this one holding the other): a list can
    // then look only at the rows that matched before.
    bool narrows(const NameMatcher& broader) const;
    // An empty pattern matches every name; an invalid one none.
    bool matches(const QString& name) const;
    // The same for a name known to be plain ASCII or not (isAscii), which a
    // list can note once per name instead of at every key.
    bool matches(const QString& name, bool asciiName) const;

    static bool isAscii(QStringView name);

    // A name as a plain word's search reads it, appended to `text`: one byte
    // per character, the character a plain word's character matches in it
    // (lower case) or 0. False for a name with surrogates, whose bytes match
    // no word: only the engine reads such a name. A list can make the bytes
    // of all its names once, in one block, and search them in a row.
    static bool appendWordText(QByteArray& text, QStringView name);
    // Whether a plain word's pattern is in a name's bytes as appendWordText
    // made them (for a pattern that isLiteral()).
    bool inWordText(std::string_view text) const
    {
        return text.find(std::string_view(m_literal.constData(), size_t(m_literal.size()))) != text.npos;
    }

private:
    static bool isPlainAsciiWord(const QString& pattern);
    bool containsLiteral(QStringView name) const;
    bool containsFolded(QStringView name) const;

    QRegularExpression m_expression;
    bool m_empty = true;
    bool m_valid = true;
    QByteArray m_literal; // lower case; empty when the pattern is no plain word
};

} // namespace tvk
