/*
 * Judges and words how a run ended, and converts runs to and from the text of a record file. That
 * text is a series of key=value lines that can be appended in several steps: line writes one,
 * endLines the closing ones, and parse reads them all back. unescaped must undo what escaped does,
 * and readEnd must know each text that endLines writes, or a stored end comes back as Unknown.
 */
#include "execution/RunRecord.h"

#include "execution/ProcessLauncher.h"

#include <QList>
#include <QStringDecoder>

namespace tvk {

bool RunRecord::failed() const
{
    switch (state) {
    case State::CouldNotStart:
    case State::Signalled:
    case State::Failed:
        return true;
    case State::Exited:
        return code != 0;
    case State::Running:
    case State::Unknown:
    case State::Finished:
        return false;
    }
    return false;
}

QString RunRecord::result() const
{
    switch (state) {
    case State::Running:
        return QStringLiteral("running");
    case State::CouldNotStart:
        return QStringLiteral("could not start: ") + reason;
    case State::Exited:
        return QStringLiteral("exit status %1").arg(code);
    case State::Signalled: {
        const QString name = processlauncher::signalName(code);
        return name.isEmpty() ? QStringLiteral("killed by signal %1").arg(code)
                              : QStringLiteral("killed by signal %1 (%2)").arg(code).arg(name);
    }
    case State::Unknown:
        return QStringLiteral("ended, how is not recorded");
    case State::Finished:
        return QStringLiteral("finished");
    case State::Failed:
        return QStringLiteral("failed: ") + reason;
    }
    return {};
}

namespace runrecordfile {

namespace {

// Keeps a value on one line, since parse splits the text at LF. The backslash is doubled so that a
// literal backslash followed by "n" is not read back as a line break. Going byte by byte cannot
// split a character, because UTF-8 uses only bytes from 0x80 up in its multi-byte sequences.
QByteArray escaped(const QString& value)
{
    QByteArray out;
    for (const char c : value.toUtf8()) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

QString unescaped(const QByteArray& value)
{
    QByteArray out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value.at(i);
        // A single backslash at the very end has nothing after it to escape and is kept as it is.
        if (c != '\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const char next = value.at(++i);
        // Apart from "n" and "r", the character after the backslash stands for itself, which also
        // covers the doubled backslash.
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    // A value's leading U+FEFF is text: fromUtf8 would drop it as a
    // byte-order mark.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(out);
}

void readEnd(RunRecord& run, const QString& end)
{
    const QStringList words = end.split(QLatin1Char(' '));
    bool ok = false;
    // "exited 3" gives two words and the code 3. "not started" has two words as well, but its
    // second is no number, so `ok` stays false and the code is 0.
    run.code = words.size() == 2 ? words[1].toInt(&ok) : 0;
    if (end == QLatin1String("not started"))
        run.state = RunRecord::State::CouldNotStart;
    else if (end == QLatin1String("finished"))
        run.state = RunRecord::State::Finished;
    else if (end == QLatin1String("failed"))
        run.state = RunRecord::State::Failed;
    else if (ok && words[0] == QLatin1String("exited"))
        run.state = RunRecord::State::Exited;
    else if (ok && words[0] == QLatin1String("signal"))
        run.state = RunRecord::State::Signalled;
    else
        run.state = RunRecord::State::Unknown;
    // Only an exit or a signal has a number; written again, no other end
    // would keep one.
    if (run.state != RunRecord::State::Exited && run.state != RunRecord::State::Signalled)
        run.code = 0;
}

} // namespace

QByteArray line(const char* key, const QString& value)
{
    return QByteArray(key) + '=' + escaped(value) + '\n';
}

QByteArray endLines(const RunRecord& run)
{
    switch (run.state) {
    case RunRecord::State::CouldNotStart:
        // The reason goes before the end, so text cut off between the two lines has no end,
        // instead of an end without its reason.
        return line("reason", run.reason) + line("end", QStringLiteral("not started"));
    case RunRecord::State::Exited:
        return line("end", QStringLiteral("exited %1").arg(run.code));
    case RunRecord::State::Signalled:
        return line("end", QStringLiteral("signal %1").arg(run.code));
    case RunRecord::State::Unknown:
        return line("end", QStringLiteral("unknown"));
    case RunRecord::State::Finished:
        return line("end", QStringLiteral("finished"));
    case RunRecord::State::Failed:
        return line("reason", run.reason) + line("end", QStringLiteral("failed"));
    case RunRecord::State::Running:
        break;
    }
    return {};
}

RunRecord parse(const QByteArray& text)
{
    RunRecord run;
    for (const QByteArray& raw : text.split('\n')) {
        // Only the first "=" divides the line: "command=a --x=1" keeps "a --x=1" as its value.
        const qsizetype equals = raw.indexOf('=');
        // Passes over the empty piece after the last LF, and lines with no "=" or no key.
        if (equals <= 0)
            continue;
        const QByteArray key = raw.left(equals);
        const QString value = unescaped(raw.mid(equals + 1));
        // A repeated key overwrites the earlier value, and a key not listed here is ignored.
        if (key == "started")
            run.started = QDateTime::fromString(value, Qt::ISODateWithMs);
        else if (key == "item")
            run.item = value;
        else if (key == "command")
            run.command = value;
        else if (key == "pid")
            run.pid = value.toLongLong();
        else if (key == "reason")
            run.reason = value;
        else if (key == "end")
            readEnd(run, value);
    }
    return run;
}

} // namespace runrecordfile

} // namespace tvk
