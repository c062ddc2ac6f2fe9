// tarvisk-runwatch: starts one command for tarvisk and waits for its end.
//
//   tarvisk-runwatch RECORD LOG FOLDER PROGRAM [ARGUMENT...]
//
// File descriptor 3 is tarvisk's report pipe. The watcher leaves tarvisk's
// session and process tree at once (tarvisk reaps only the short-lived first
// process), starts PROGRAM with FOLDER (when not empty) as its working
// directory, and reports on the pipe one line: "started PID", or "failed
// STAGE ERRNO" when the command could not be started (STAGE: "log", "chdir",
// "exec" or "watcher"). PROGRAM is a path: names are looked up by tarvisk.
//
// The command's standard output and error come to the watcher through pipes.
// It appends both to LOG as they come and, while tarvisk lives, copies each
// to the same stream of tarvisk's (inherited as its own standard output and
// error). That copy never holds the command up: a stream that takes no more
// for now keeps a bounded backlog, and one that is gone (a closed terminal, a
// reader that quit) is dropped; the log always gets everything. When tarvisk
// ends, the watcher lets go of its streams.
//
// What the log keeps of the order: each stream's output in its own order,
// and the two streams' output in the order the watcher took it from the
// pipes. It takes from both in turns, each time all that a pipe holds (up to
// a pipe's usual size), and never writes anything before what it took
// earlier. So whatever the command wrote on one stream after the watcher had
// taken the other stream's earlier output is after that output in the log.
// Output written on both streams before the watcher came to take it lies in
// both pipes at once, and pipes do not tell which came first: it goes in the
// order of the turns. Lines of the two are never mixed within a line: where
// one stream's unfinished line is followed by the other's output, the log
// ends the line there.
//
// Once the command has ended and its output so far is in the log, the watcher
// appends "end=exited CODE" or "end=signal NUMBER" to RECORD and writes
// "exited CODE" or "signal NUMBER" to the pipe, which tarvisk reads while it
// is still open. The end is recorded whether tarvisk is still there or not.
// Output that programs started by the command write later still goes to the
// log, until the last of them closes its output; the watcher itself is
// small, so a long run costs little.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int reportFd = 3;
// What a stream of tarvisk's that is slow to take output may hold back;
// beyond it, output is left out there (the log has it).
constexpr size_t backlogLimit = 4 * 1024 * 1024;
// A pipe's usual size: one read takes all that a pipe holds.
constexpr size_t readSize = 64 * 1024;
// Turns taken before the watcher looks at its other duties again (copies,
// the command's end), when the command writes without pause.
constexpr int turnsAtOnce = 16;

void writeAll(int fd, const char* text, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, text, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        size -= size_t(written);
    }
}

void report(const char* text)
{
    writeAll(reportFd, text, std::strlen(text));
}

[[noreturn]] void reportFailure(const char* stage, int error)
{
    char line[64];
    std::snprintf(line, sizeof line, "failed %s %d\n", stage, error);
    report(line);
    ::_exit(1);
}

// The child's failure before its program runs: the stage and errno, read by
// the watcher from a pipe that closes by itself when exec succeeds.
struct ChildFailure {
    char stage[8];
    int error;
};

[[noreturn]] void childFails(int pipeFd, const char* stage)
{
    ChildFailure failure{};
    std::strncpy(failure.stage, stage, sizeof failure.stage - 1);
    failure.error = errno;
    writeAll(pipeFd, reinterpret_cast<const char*>(&failure), sizeof failure);
    ::_exit(127);
}

[[noreturn]] void runChild(int outFd, int errFd, int failurePipe, const char* folder, char** command)
{
    if (::dup2(outFd, STDOUT_FILENO) < 0 || ::dup2(errFd, STDERR_FILENO) < 0)
        childFails(failurePipe, "log");
    if (folder[0] != '\0' && ::chdir(folder) < 0)
        childFails(failurePipe, "chdir");
    // The command gets the signal state that a freshly started program
    // expects, whatever the launcher had.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGCHLD, SIG_DFL);
    ::execv(command[0], command);
    childFails(failurePipe, "exec");
}

int childEndPipe[2] = {-1, -1};

void childEnded(int)
{
    const int saved = errno;
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = ::write(childEndPipe[1], &byte, 1);
    errno = saved;
}

void setNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// A pollable handle that tells when tarvisk has ended; -1 on systems
// without one, where a closed report pipe tells instead.
int watchLauncher(pid_t launcher)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, launcher, 0));
#else
    (void)launcher;
    return -1;
#endif
}

// One of tarvisk's streams, as the watcher writes to it without ever
// waiting: terminals and pipes through a handle of its own that does not
// block (the inherited one is shared with tarvisk, which must keep blocking
// writes), sockets by sends that do not wait, files as they are.
struct Copy {
    int fd = -1;
    bool socket = false;
    std::string backlog;
    size_t sent = 0; // of the backlog
    bool leftOut = false;
    const char* logPath = "";

    static Copy of(int inherited, const char* logPath)
    {
        Copy copy;
        copy.logPath = logPath;
        struct stat info;
        if (::fstat(inherited, &info) != 0)
            return copy;
        if (S_ISCHR(info.st_mode) && info.st_rdev == makedev(1, 3))
            return copy; // /dev/null
        if (S_ISREG(info.st_mode) || S_ISSOCK(info.st_mode)) {
            copy.fd = ::fcntl(inherited, F_DUPFD_CLOEXEC, 0);
            copy.socket = S_ISSOCK(info.st_mode);
            return copy;
        }
        // A handle of its own; never the controlling terminal of the
        // watcher, which has left tarvisk's session.
        char path[32];
        std::snprintf(path, sizeof path, "/proc/self/fd/%d", inherited);
        copy.fd = ::open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        return copy;
    }

    bool open() const { return fd >= 0; }
    bool waiting() const { return open() && sent < backlog.size(); }

    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        std::string().swap(backlog);
        sent = 0;
    }

    ssize_t put(const char* data, size_t size)
    {
        if (socket)
            return ::send(fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
        return ::write(fd, data, size);
    }

    // Writes what it can now; false when the stream is gone.
    bool sendSome(const char* data, size_t size, size_t& done)
    {
        done = 0;
        while (done < size) {
            const ssize_t written = put(data + done, size - done);
            if (written > 0) {
                done += size_t(written);
                continue;
            }
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return true;
            return false;
        }
        return true;
    }

    void add(const char* data, size_t size)
    {
        if (!open())
            return;
        size_t done = 0;
        if (!waiting()) {
            if (!sendSome(data, size, done)) {
                close();
                return;
            }
            backlog.clear();
            sent = 0;
        }
        const size_t rest = size - done;
        // Once something was left out, so is everything after it until the
        // note says so: nothing of later may follow the gap unmarked.
        if (leftOut || backlog.size() - sent + rest > backlogLimit) {
            leftOut = true;
            return;
        }
        backlog.append(data + done, rest);
    }

    // Sends more of the backlog once the stream takes it again.
    void flush()
    {
        if (!waiting())
            return;
        size_t done = 0;
        if (!sendSome(backlog.data() + sent, backlog.size() - sent, done)) {
            close();
            return;
        }
        sent += done;
        if (sent < backlog.size()) {
            // Keeps the backlog from growing at its front without end.
            if (sent > backlog.size() / 2) {
                backlog.erase(0, sent);
                sent = 0;
            }
            return;
        }
        backlog.clear();
        sent = 0;
        if (leftOut) {
            leftOut = false;
            const std::string note = std::string("\n[tarvisk: output was left out here, since it came faster than "
                                                 "this stream took it; the log has all of it: ")
                + logPath + "]\n";
            backlog = note;
            flush();
        }
    }
};

// The run's log: both streams' output in the order it was taken.
struct Log {
    int fd = -1;
    int openLineOf = -1; // the stream whose unfinished line the log ends with

    void put(int stream, const char* data, size_t size)
    {
        if (size == 0)
            return;
        if (openLineOf >= 0 && openLineOf != stream)
            writeAll(fd, "\n", 1);
        writeAll(fd, data, size);
        const char last = data[size - 1];
        openLineOf = last == '\n' || last == '\r' ? -1 : stream;
    }
};

// The command's stream: its pipe and where it goes.
struct Stream {
    int number = 0; // 0 output, 1 error
    int from = -1;
    Copy to;
};

enum class Taken { Some, None, End };

// Takes what the pipe holds now, up to a pipe's usual size, into the log and
// the copy.
Taken take(Stream& stream, Log& log)
{
    static char buffer[readSize];
    for (;;) {
        const ssize_t got = ::read(stream.from, buffer, sizeof buffer);
        if (got > 0) {
            log.put(stream.number, buffer, size_t(got));
            stream.to.add(buffer, size_t(got));
            return Taken::Some;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return Taken::None;
        ::close(stream.from);
        stream.from = -1;
        return Taken::End;
    }
}

// Takes from both pipes in turns until a turn finds nothing more, or at most
// `turns` turns (unlimited when 0). Taking all that one pipe holds before
// anything newer of the other keeps what was taken later from going first.
void takeInTurns(Stream (&streams)[2], Log& log, int turns)
{
    for (int turn = 0; turns == 0 || turn < turns; ++turn) {
        bool more = false;
        for (Stream& stream : streams) {
            if (stream.from >= 0 && take(stream, log) == Taken::Some)
                more = true;
        }
        if (!more)
            return;
    }
}

void recordEnd(const char* recordPath, int status)
{
    char line[64];
    if (status == -1)
        std::snprintf(line, sizeof line, "unknown\n");
    else if (WIFSIGNALED(status))
        std::snprintf(line, sizeof line, "signal %d\n", WTERMSIG(status));
    else
        std::snprintf(line, sizeof line, "exited %d\n", WEXITSTATUS(status));
    const int record = ::open(recordPath, O_WRONLY | O_APPEND | O_CLOEXEC);
    if (record >= 0) {
        char entry[80];
        std::snprintf(entry, sizeof entry, "end=%s", line);
        writeAll(record, entry, std::strlen(entry));
        ::close(record);
    }
    // tarvisk may have gone: a closed pipe is no failure.
    report(line);
}

void detachStandardStreams()
{
    // The watcher must not keep tarvisk's terminal or output pipes open
    // beyond its own copies, which go when tarvisk does.
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0)
        return;
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::close(null);
}

// Relays the command's output until the command has ended and everyone
// holding its output has closed it; records the end as soon as the command
// has ended.
void watch(pid_t child, Stream (&streams)[2], Log& log, int launcher, const char* recordPath)
{
    bool ended = false;
    bool launcherGone = false;
    for (;;) {
        if (!launcherGone) {
            // Whether tarvisk is gone: its handle, else its end of the pipe.
            pollfd gone{launcher >= 0 ? launcher : reportFd, short(launcher >= 0 ? POLLIN : 0), 0};
            if (::poll(&gone, 1, 0) > 0) {
                launcherGone = true;
                for (Stream& stream : streams)
                    stream.to.close();
            }
        }
        const bool reading = streams[0].from >= 0 || streams[1].from >= 0;
        const bool copying = streams[0].to.waiting() || streams[1].to.waiting();
        if (ended && !reading && !copying)
            return;

        pollfd fds[6];
        int count = 0;
        int endAt = -1;
        if (!ended) {
            endAt = count;
            fds[count++] = {childEndPipe[0], POLLIN, 0};
        }
        int readAt[2] = {-1, -1};
        int copyAt[2] = {-1, -1};
        for (int i = 0; i < 2; ++i) {
            if (streams[i].from >= 0) {
                readAt[i] = count;
                fds[count++] = {streams[i].from, POLLIN, 0};
            }
            if (streams[i].to.waiting()) {
                copyAt[i] = count;
                fds[count++] = {streams[i].to.fd, POLLOUT, 0};
            }
        }
        if (!launcherGone)
            fds[count++] = {launcher >= 0 ? launcher : reportFd, short(launcher >= 0 ? POLLIN : 0), 0};
        const int ready = ::poll(fds, nfds_t(count), -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        bool readable = false;
        for (int i = 0; i < 2; ++i)
            readable = readable || (readAt[i] >= 0 && fds[readAt[i]].revents != 0);
        if (readable)
            takeInTurns(streams, log, turnsAtOnce);
        for (int i = 0; i < 2; ++i) {
            if (copyAt[i] >= 0 && fds[copyAt[i]].revents != 0)
                streams[i].to.flush();
        }
        if (endAt >= 0 && fds[endAt].revents != 0) {
            char bytes[16];
            while (::read(childEndPipe[0], bytes, sizeof bytes) > 0) {
            }
            int status = 0;
            pid_t got;
            do
                got = ::waitpid(child, &status, WNOHANG);
            while (got < 0 && errno == EINTR);
            if (got == child || (got < 0 && errno == ECHILD)) {
                // Everything the command wrote before it ended is in the
                // pipes: into the log before the end is told.
                takeInTurns(streams, log, 0);
                ended = true;
                recordEnd(recordPath, got == child ? status : -1);
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: tarvisk-runwatch RECORD LOG FOLDER PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const char* recordPath = argv[1];
    const char* logPath = argv[2];
    const char* folder = argv[3];
    char** command = argv + 4;
    // A closed standard stream would hand its number to the first pipe, and
    // the command's output would be taken for tarvisk's own.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) < 0)
            ::open("/dev/null", O_RDWR);
    }
    // tarvisk waits for the first report, so it is surely still there.
    const pid_t launcherPid = ::getppid();

    // Out of tarvisk's session, so that neither a closing terminal nor an
    // interrupt for tarvisk's process group reaches the command.
    ::setsid();
    const pid_t watcher = ::fork();
    if (watcher < 0)
        reportFailure("watcher", errno);
    if (watcher > 0)
        return 0;

    ::fcntl(reportFd, F_SETFD, FD_CLOEXEC);
    const int launcher = watchLauncher(launcherPid);
    if (launcher >= 0)
        ::fcntl(launcher, F_SETFD, FD_CLOEXEC);
    Log log;
    log.fd = ::open(logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (log.fd < 0)
        reportFailure("log", errno);
    int failurePipe[2];
    int outPipe[2];
    int errPipe[2];
    if (::pipe2(failurePipe, O_CLOEXEC) < 0 || ::pipe2(outPipe, O_CLOEXEC) < 0 || ::pipe2(errPipe, O_CLOEXEC) < 0
        || ::pipe2(childEndPipe, O_CLOEXEC | O_NONBLOCK) < 0)
        reportFailure("watcher", errno);
    struct sigaction onChildEnd {};
    onChildEnd.sa_handler = childEnded;
    onChildEnd.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigemptyset(&onChildEnd.sa_mask);
    ::sigaction(SIGCHLD, &onChildEnd, nullptr);

    const pid_t child = ::fork();
    if (child < 0)
        reportFailure("watcher", errno);
    if (child == 0) {
        ::close(failurePipe[0]);
        runChild(outPipe[1], errPipe[1], failurePipe[1], folder, command);
    }
    ::close(failurePipe[1]);
    ::close(outPipe[1]);
    ::close(errPipe[1]);

    ChildFailure failure{};
    ssize_t got;
    do
        got = ::read(failurePipe[0], &failure, sizeof failure);
    while (got < 0 && errno == EINTR);
    ::close(failurePipe[0]);
    if (got == ssize_t(sizeof failure)) {
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        failure.stage[sizeof failure.stage - 1] = '\0';
        reportFailure(failure.stage, failure.error);
    }

    Stream streams[2];
    streams[0].from = outPipe[0];
    streams[1].number = 1;
    streams[1].from = errPipe[0];
    setNonBlocking(outPipe[0]);
    setNonBlocking(errPipe[0]);
    streams[0].to = Copy::of(STDOUT_FILENO, logPath);
    streams[1].to = Copy::of(STDERR_FILENO, logPath);

    char started[64];
    std::snprintf(started, sizeof started, "started %ld\n", long(child));
    ::signal(SIGPIPE, SIG_IGN);
    report(started);
    detachStandardStreams();
    watch(child, streams, log, launcher, recordPath);
    return 0;
}
