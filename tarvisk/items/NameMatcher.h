#pragma once

#include "tarvisk_export.h"

#include <QRegularExpression>
#include <QString>
#include <QStringView>

namespace tvk {

// A case-insensitive regular expression that may match anywhere in a name.
// Typed filters are mostly plain words; for such a pattern and a name in
// ASCII the match is a plain case-blind substring search, which gives the
// same answer many times faster than the expression engine.
class TARVISK_EXPORT NameMatcher {
public:
    explicit NameMatcher(const QString& pattern = QString());

    const QRegularExpression& expression() const { return m_expression; }
    // An empty pattern matches every name; an invalid one none.
    bool matches(const QString& name) const;
    // The same for a name known to be plain ASCII or not (isAscii), which a
    // list can note once per name instead of at every key.
    bool matches(const QString& name, bool asciiName) const;

    static bool isAscii(QStringView name);

private:
    static bool isPlainAsciiWord(const QString& pattern);
    bool containsLiteral(QStringView name) const;

    QRegularExpression m_expression;
    bool m_empty = true;
    bool m_valid = true;
    QByteArray m_literal; // lower case; empty when the pattern is no plain word
};

} // namespace tvk
