/*
 * Prepares Python source for compiling: blanks its encoding comments without changing the line
 * count, and picks the name it is compiled under.
 */
#include "execution/PythonSource.h"

#include "Paths.h"

#include <QRegularExpression>
#include <QStringList>

namespace tvk::pythonsource {

QString withoutCodingLines(const QString& code)
{
    // Only the breaks that the compiler counts split lines, so the count
    // cannot change.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    static const QRegularExpression codingLine(QStringLiteral("^\\s*#[^$]*coding[^$]*$"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    // "\r\n" is tried before "\r", so a CRLF counts as one break: "a\r\nb" gives two lines, not
    // three.
    QStringList lines = code.split(lineBreak);
    for (QString& line : lines) {
        if (codingLine.match(line).hasMatch())
            line.clear();
    }
    return lines.join(QLatin1Char('\n'));
}

QString compileName(const std::optional<QString>& path)
{
    return path ? paths::fileName(*path) : QStringLiteral("tarvisk_call_PythonCode");
}

} // namespace tvk::pythonsource
