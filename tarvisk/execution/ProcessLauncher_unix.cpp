#include "execution/ProcessLauncher.h"

#include "Paths.h"
#include "common/DesktopEntry.h"
#include "common/PackageFolder.h"
#include "execution/BatchCommand.h"
#include "execution/ProgramSearch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tvk::processlauncher {

namespace {

const QString shell = QStringLiteral("/bin/sh");
// The watcher's first word comes at once; this only guards against a
// watcher that hangs.
constexpr int firstReportTimeoutMs = 30000;

void anchor() {}

// Lies beside this library in the package.
QString watcherProgram()
{
    const QString library = libraryFileAt(reinterpret_cast<const void*>(&anchor));
    if (library.isEmpty())
        return {};
    const QString path = QFileInfo(library).absolutePath() + QStringLiteral("/tarvisk-runwatch");
    return QFileInfo(path).isExecutable() ? path : QString();
}

QString quotedWord(const QString& word)
{
    static const QString plain = QStringLiteral("+-./:=@_%,");
    bool needsQuotes = word.isEmpty();
    for (const QChar c : word)
        needsQuotes = needsQuotes || !(c.isLetterOrNumber() || plain.contains(c));
    if (!needsQuotes)
        return word;
    QString escaped = word;
    escaped.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// The command as a shell would read it, for the run's record.
QString describe(const QString& program, const QStringList& arguments)
{
    QStringList words{quotedWord(program)};
    for (const QString& argument : arguments)
        words.append(quotedWord(argument));
    return words.join(QLatin1Char(' '));
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void cannotStart(const QString& program, const QString& reason)
{
    throw std::runtime_error("cannot start \"" + program.toStdString() + "\": " + reason.toStdString());
}

void closeFd(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

// Reads the watcher's report lines: the end of the child, or nothing when
// the watcher went away without saying.
class PipeWatch : public ProcessWatch {
public:
    PipeWatch(int fd, QByteArray pending)
        : m_fd(fd)
        , m_pending(std::move(pending))
        , m_notifier(fd, QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] { readMore(); });
    }
    ~PipeWatch() override { closeFd(m_fd); }

private:
    void readMore()
    {
        char buffer[256];
        ssize_t got;
        do
            got = ::read(m_fd, buffer, sizeof buffer);
        while (got < 0 && errno == EINTR);
        if (got > 0) {
            m_pending.append(buffer, got);
            if (!m_pending.contains('\n'))
                return;
        }
        finish(parse(m_pending.left(m_pending.indexOf('\n'))));
    }

    static ProcessEnd parse(const QByteArray& line)
    {
        const QList<QByteArray> words = line.trimmed().split(' ');
        bool ok = false;
        const int code = words.value(1).toInt(&ok);
        // The watcher appends the end to the record before it reports it.
        if (words.size() == 2 && ok && words[0] == "exited")
            return {ProcessEnd::Kind::Exited, code, true};
        if (words.size() == 2 && ok && words[0] == "signal")
            return {ProcessEnd::Kind::Signalled, code, true};
        return {};
    }

    void finish(ProcessEnd end)
    {
        m_notifier.setEnabled(false);
        closeFd(m_fd);
        m_fd = -1;
        Q_EMIT ended(end);
    }

    int m_fd;
    QByteArray m_pending;
    QSocketNotifier m_notifier;
};

// The first line of the watcher's report; the rest, if any came with it,
// stays in `rest`.
QByteArray firstReport(int fd, QByteArray& rest)
{
    QByteArray received;
    QElapsedTimer clock;
    clock.start();
    while (!received.contains('\n')) {
        const qint64 left = firstReportTimeoutMs - clock.elapsed();
        if (left <= 0)
            break;
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, int(left));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            break;
        char buffer[256];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        received.append(buffer, got);
    }
    const qsizetype end = received.indexOf('\n');
    if (end < 0)
        return {};
    rest = received.mid(end + 1);
    return received.left(end);
}

void reap(pid_t pid)
{
    // The watcher's first process ends as soon as it has forked. A host
    // that reaps every child itself leaves nothing to wait for.
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

pid_t spawnWatcher(const QString& watcher, const std::vector<QByteArray>& arguments, int reportFd)
{
    std::vector<char*> argv;
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, reportFd, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const QByteArray file = QFile::encodeName(watcher);
    const int error = ::posix_spawn(&pid, file.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start the run watcher \"" + watcher.toStdString()
                                 + "\": " + errorText(error).toStdString());
    return pid;
}

// The watcher starts the child and stays its parent, so the end is learnt
// and recorded even after the launcher has gone.
void startWatched(const QString& watcher, const QString& program, const QStringList& arguments,
                  const QString& workingDirectory, RunChannel& run)
{
    int report[2];
    if (::pipe2(report, O_CLOEXEC) < 0)
        cannotStart(program, errorText(errno));
    // The watcher expects its report pipe as descriptor 3; a pipe end that
    // already is 3 would keep its close-on-exec flag through the move.
    if (report[1] == 3) {
        const int moved = ::fcntl(report[1], F_DUPFD_CLOEXEC, 4);
        ::close(report[1]);
        report[1] = moved;
    }
    std::vector<QByteArray> argv{QFile::encodeName(watcher), QFile::encodeName(run.recordPath),
                                 QFile::encodeName(run.logPath), QFile::encodeName(workingDirectory),
                                 QFile::encodeName(program)};
    for (const QString& argument : arguments)
        argv.push_back(argument.toLocal8Bit());

    pid_t first = 0;
    try {
        first = spawnWatcher(watcher, argv, report[1]);
    } catch (...) {
        closeFd(report[0]);
        closeFd(report[1]);
        throw;
    }
    closeFd(report[1]);
    QByteArray rest;
    const QByteArray line = firstReport(report[0], rest);
    reap(first);

    const QList<QByteArray> words = line.split(' ');
    bool ok = false;
    const qint64 pid = words.value(1).toLongLong(&ok);
    if (words.size() == 2 && ok && words[0] == "started") {
        run.pid = pid;
        run.watch = std::make_unique<PipeWatch>(report[0], rest);
        return;
    }
    closeFd(report[0]);
    const int error = words.value(2).toInt();
    if (words.size() == 3 && words[0] == "failed") {
        if (words[1] == "exec")
            cannotStart(program, errorText(error));
        if (words[1] == "chdir")
            cannotStart(program, QStringLiteral("cannot enter \"%1\": %2").arg(workingDirectory, errorText(error)));
        if (words[1] == "log")
            cannotStart(program, QStringLiteral("cannot write its log \"%1\": %2").arg(run.logPath, errorText(error)));
        cannotStart(program, QStringLiteral("the run watcher failed: ") + errorText(error));
    }
    cannotStart(program, QStringLiteral("the run watcher ended without a report"));
}

// Without a watcher (or without a log) the child is only started; its end
// is not learnt.
void startUnwatched(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                    RunChannel& run)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    if (!run.logPath.isEmpty()) {
        process.setStandardOutputFile(run.logPath, QIODevice::Append);
        process.setStandardErrorFile(run.logPath, QIODevice::Append);
    }
    if (!process.startDetached(&run.pid))
        cannotStart(program, process.errorString());
}

void startDetached(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                   RunChannel& run, const QString& description = QString())
{
    run.command = description.isEmpty() ? describe(program, arguments) : description;
    // A name without a slash (a launcher's Exec line) is looked up as a
    // shell would, but never in the working folder.
    const QString file = program.contains(QLatin1Char('/')) ? program : programsearch::find(program);
    if (file.isEmpty())
        cannotStart(program, QStringLiteral("not found in the folders of PATH (the working folder is never searched)"));
    const QString watcher = run.logPath.isEmpty() || run.recordPath.isEmpty() ? QString() : watcherProgram();
    if (watcher.isEmpty())
        startUnwatched(file, arguments, workingDirectory, run);
    else
        startWatched(watcher, file, arguments, workingDirectory, run);
}

// The desktop's own launcher tool honours every key of the entry; without
// it the entry's Exec line is started as it stands.
void startDesktopEntry(const QString& path, const QString& workingDirectory, RunChannel& run)
{
    const QString gio = programsearch::find(QStringLiteral("gio"));
    if (!gio.isEmpty()) {
        startDetached(gio, {QStringLiteral("launch"), path}, workingDirectory, run);
        return;
    }
    const DesktopEntry entry = DesktopEntry::read(path);
    const QStringList command = entry.command();
    const QString folder = entry.value(QStringLiteral("Path"));
    startDetached(command.first(), command.mid(1), folder.isEmpty() ? workingDirectory : folder, run);
}

} // namespace

void startThroughInterpreter(const QString& target, const QString& workingDirectory, RunChannel& run)
{
    const QStringList command = batchcommand::forFile(target);
    startDetached(command.first(), command.mid(1), workingDirectory, run);
}

void startProgram(const QString& path, const QString& workingDirectory, RunChannel& run)
{
    if (paths::extension(path) == QLatin1String(".desktop"))
        startDesktopEntry(path, workingDirectory, run);
    else
        startDetached(path, {}, workingDirectory, run);
}

void startTemporaryScript(const QString& scriptPath, RunChannel& run)
{
    // A waiting shell runs the script in a shell of its own, so that an
    // "exit" or an "exec" in it cannot skip the removal that follows.
    static const QString runThenRemove =
        QStringLiteral("/bin/sh \"$1\"; status=$?; rm -f -- \"$1\"; exit $status");
    startDetached(shell, {QStringLiteral("-c"), runThenRemove, QStringLiteral("tarvisk"), scriptPath}, QString(), run,
                  describe(shell, {scriptPath}));
}

bool isRunning(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

QString signalName(int signal)
{
    const char* name = ::strsignal(signal);
    return name ? QString::fromLocal8Bit(name) : QString();
}

QString exitStatusMeaning(int status)
{
    if (status == 126)
        return QStringLiteral("a command was found but could not be run: it is not a program, or running it was "
                              "not permitted");
    if (status == 127)
        return QStringLiteral("a command was not found");
    // A shell reports a command ended by signal N as 128 + N.
    const int signal = status - 128;
    if (signal > 0 && signal < 65) {
        const QString name = signalName(signal);
        return name.isEmpty() ? QStringLiteral("a command was ended by signal %1").arg(signal)
                              : QStringLiteral("a command was ended by signal %1 (%2)").arg(signal).arg(name);
    }
    return QString();
}

QString scriptExtension()
{
    return QStringLiteral(".sh");
}

QString scriptLineEnd()
{
    return QStringLiteral("\n");
}

QByteArray encodeScript(const QString& text)
{
    // UTF-8 represents every character except a lone half of a surrogate pair.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            throw std::runtime_error("the batch code cannot be written as UTF-8: it holds an unpaired surrogate U+"
                                     + QString::number(c.unicode(), 16).toUpper().toStdString() + " at character "
                                     + std::to_string(i + 1));
    }
    return text.toUtf8();
}

} // namespace tvk::processlauncher
