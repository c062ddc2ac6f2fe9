// tarvisk-runwatch: starts one command for tarvisk and waits for its end.
//
//   tarvisk-runwatch RECORD LOG FOLDER PROGRAM [ARGUMENT...]
//
// File descriptor 3 is tarvisk's report pipe. The watcher leaves tarvisk's
// session and process tree at once (tarvisk reaps only the short-lived first
// process), starts PROGRAM with its standard output and error appended to LOG
// and FOLDER (when not empty) as its working directory, and reports on the
// pipe one line: "started PID", or "failed STAGE ERRNO" when the command could
// not be started (STAGE: "log", "chdir", "exec" or "watcher"). Once the command
// has ended it appends "end=exited CODE" or "end=signal NUMBER" to RECORD and
// writes "exited CODE" or "signal NUMBER" to the pipe, which tarvisk reads
// while it is still open. The end is recorded whether tarvisk is still there
// or not; the watcher itself is small, so a long run costs little.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int reportFd = 3;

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

[[noreturn]] void runChild(int logFd, int failurePipe, const char* folder, char** command)
{
    if (::dup2(logFd, STDOUT_FILENO) < 0 || ::dup2(logFd, STDERR_FILENO) < 0)
        childFails(failurePipe, "log");
    if (folder[0] != '\0' && ::chdir(folder) < 0)
        childFails(failurePipe, "chdir");
    // The command gets the signal state that a freshly started program
    // expects, whatever the launcher had.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    ::execv(command[0], command);
    childFails(failurePipe, "exec");
}

int waitFor(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return status;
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
    // The watcher must not keep tarvisk's terminal or output pipes open.
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0)
        return;
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::close(null);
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

    // Out of tarvisk's session, so that neither a closing terminal nor an
    // interrupt for tarvisk's process group reaches the command.
    ::setsid();
    const pid_t watcher = ::fork();
    if (watcher < 0)
        reportFailure("watcher", errno);
    if (watcher > 0)
        return 0;

    ::fcntl(reportFd, F_SETFD, FD_CLOEXEC);
    const int logFd = ::open(logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (logFd < 0)
        reportFailure("log", errno);
    int failurePipe[2];
    if (::pipe2(failurePipe, O_CLOEXEC) < 0)
        reportFailure("watcher", errno);

    const pid_t child = ::fork();
    if (child < 0)
        reportFailure("watcher", errno);
    if (child == 0) {
        ::close(failurePipe[0]);
        runChild(logFd, failurePipe[1], folder, command);
    }
    ::close(failurePipe[1]);
    ::close(logFd);

    ChildFailure failure{};
    ssize_t got;
    do
        got = ::read(failurePipe[0], &failure, sizeof failure);
    while (got < 0 && errno == EINTR);
    ::close(failurePipe[0]);
    if (got == ssize_t(sizeof failure)) {
        waitFor(child);
        failure.stage[sizeof failure.stage - 1] = '\0';
        reportFailure(failure.stage, failure.error);
    }

    char started[64];
    std::snprintf(started, sizeof started, "started %ld\n", long(child));
    ::signal(SIGPIPE, SIG_IGN);
    report(started);
    detachStandardStreams();
    recordEnd(recordPath, waitFor(child));
    return 0;
}
