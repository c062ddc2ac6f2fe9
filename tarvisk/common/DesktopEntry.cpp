/*
 * Turns the text of a launcher into a program and its arguments. parse() fills a table with the
 * main group's keys, their string escapes already undone, and command() takes the Exec value from
 * it, splits it into words and expands the % codes in each. The order of these steps matters:
 * escapes go before quoting, and splitting comes before expansion, so a name or path put in for a
 * code stays inside one argument whatever spaces it holds.
 */
#include "common/DesktopEntry.h"

#include <QFile>

#include <stdexcept>

namespace tvk {

namespace {

// The escapes of string values: \s \n \t \r and \\. Any other backslash
// stays for the Exec quoting rules, which run afterwards.
QString unescapeValue(const QString& raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        // A backslash that ends the value has nothing to escape and stays as text.
        if (c != QLatin1Char('\\') || i + 1 == raw.size()) {
            out += c;
            continue;
        }
        const QChar next = raw.at(i + 1);
        switch (next.unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case '\\': out += QLatin1Char('\\'); break;
        default: out += c; out += next; break;
        }
        // Both characters are used up here. Otherwise the second backslash of a pair would start
        // an escape of its own, and \\s would not come out as a backslash and an s.
        ++i;
    }
    return out;
}

// quoted is set when any part of the word stood in quotes; command() then expands nothing in it
// but %%.
struct Word {
    QString text;
    bool quoted = false;
};

// Splits at unquoted white space; inside double quotes a backslash escapes
// '"', '`', '$' and '\'.
QList<Word> splitWords(const QString& line)
{
    QList<Word> words;
    Word word;
    bool inWord = false;
    bool inQuotes = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else if (c == QLatin1Char('\\') && i + 1 < line.size()
                       && QStringLiteral("\"`$\\").contains(line.at(i + 1))) {
                word.text += line.at(++i);
            } else {
                word.text += c;
            }
        } else if (c == QLatin1Char('"')) {
            // An opening quote starts a word even with nothing inside, so "" gives an empty
            // argument; within a word it just continues it: a"b c"d gives ab cd.
            inQuotes = inWord = word.quoted = true;
        } else if (c.isSpace()) {
            if (inWord)
                words.append(word);
            word = Word();
            inWord = false;
        } else {
            word.text += c;
            inWord = true;
        }
    }
    if (inQuotes)
        throw std::runtime_error("unbalanced quotes in the Exec line");
    if (inWord)
        words.append(word);
    return words;
}

} // namespace

DesktopEntry DesktopEntry::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read \"" + path.toStdString() + "\": " + file.errorString().toStdString());
    return parse(file.readAll(), path);
}

DesktopEntry DesktopEntry::parse(const QByteArray& text, const QString& path)
{
    DesktopEntry entry;
    entry.m_path = path;
    bool inMainGroup = false;
    for (const QString& rawLine : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Keys outside the main group, lines without "=" and lines with nothing before it are
        // skipped.
        if (!inMainGroup || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // The first of duplicate keys wins. A translated key such as Name[de] keeps its brackets,
        // so it never replaces Name.
        if (!entry.m_values.contains(key))
            entry.m_values.insert(key, unescapeValue(line.mid(equals + 1).trimmed()));
    }
    return entry;
}

QString DesktopEntry::value(const QString& key) const
{
    return m_values.value(key);
}

QStringList DesktopEntry::command() const
{
    if (value(QStringLiteral("Type")) != QLatin1String("Application"))
        throw std::runtime_error("\"" + m_path.toStdString() + "\" is not an application launcher");
    QStringList command;
    for (const Word& word : splitWords(value(QStringLiteral("Exec")))) {
        const QString& text = word.text;
        if (word.quoted) {
            command.append(QString(text).replace(QStringLiteral("%%"), QStringLiteral("%")));
            continue;
        }
        // Only a word that is exactly %i turns into two arguments, or none without an icon; inside
        // a longer word the code is dropped.
        if (text == QLatin1String("%i")) {
            if (!value(QStringLiteral("Icon")).isEmpty())
                command << QStringLiteral("--icon") << value(QStringLiteral("Icon"));
            continue;
        }
        QString expanded;
        // %U alone leaves no argument, while --open=%f still passes --open= because text is left.
        bool dropped = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) != QLatin1Char('%') || i + 1 == text.size()) {
                expanded += text.at(i);
                continue;
            }
            const QChar code = text.at(++i);
            if (code == QLatin1Char('%'))
                expanded += code;
            else if (code == QLatin1Char('c'))
                expanded += value(QStringLiteral("Name"));
            else if (code == QLatin1Char('k'))
                expanded += m_path;
            else if (QStringLiteral("fFuUdDnNvmi").contains(code))
                dropped = true; // no files are passed; the rest are obsolete
            else
                expanded += QLatin1Char('%') + code;
        }
        // A word that was only file codes stands for no argument at all.
        if (!(dropped && expanded.isEmpty()))
            command.append(expanded);
    }
    // Reached with a missing or blank Exec, and also when its first word expands to nothing, as %c
    // without a Name does.
    if (command.isEmpty() || command.first().isEmpty())
        throw std::runtime_error("\"" + m_path.toStdString() + "\" names no command to start");
    return command;
}

} // namespace tvk
