/*
 * Builds MEL source text by quoting and escaping strings, script paths included.
 */
#include "execution/MelCommand.h"

namespace tvk::melcommand {

QString stringLiteral(const QString& text)
{
    QString literal = QStringLiteral("\"");
    // A single pass over the input keeps the added backslashes from being escaped again.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': literal += QStringLiteral("\\\\"); break;
        case '"': literal += QStringLiteral("\\\""); break;
        case '\n': literal += QStringLiteral("\\n"); break;
        case '\r': literal += QStringLiteral("\\r"); break;
        case '\t': literal += QStringLiteral("\\t"); break;
        default: literal += c; break;
        }
    }
    return literal + QLatin1Char('"');
}

QString sourceFile(const QString& path)
{
    // Slashes are turned before escaping, else each doubled backslash would become two slashes.
    return QStringLiteral("source ") + stringLiteral(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')))
        + QLatin1Char(';');
}

} // namespace tvk::melcommand
