/*
 * Spawns a program with its standard streams on /dev/null and collects its exit status and
 * processor time. The constructor builds the argument and environment arrays and spawns; wait(),
 * ended() and terminate() all end up in reap(), which fills the status and time once and sets
 * m_reaped.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace {

std::vector<std::string> environmentWith(const std::vector<std::pair<std::string, std::string>>& extra)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        bool replaced = false;
        // The "=" is compared too, so QT_PLUGIN_PATH (15 characters with it) replaces that
        // variable only and not a longer name starting the same way.
        for (const auto& [name, value] : extra)
            replaced = replaced || text.compare(0, name.size() + 1, name + "=") == 0;
        if (!replaced)
            result.push_back(text);
    }
    for (const auto& [name, value] : extra)
        result.push_back(name + "=" + value);
    return result;
}

std::vector<char*> pointers(std::vector<std::string>& texts)
{
    // The pointers lead into the strings of texts, which must outlive them unchanged; the closing
    // null ends the array for posix_spawn.
    std::vector<char*> result;
    for (std::string& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& command,
                           const std::vector<std::pair<std::string, std::string>>& env)
{
    std::vector<std::string> arguments = command;
    std::vector<std::string> environment = environmentWith(env);
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // No PATH search is made, so command must be non-empty and begin with a path. On failure the
    // constructor throws, and the destructor then never runs on an unset pid.
    const int error = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + command.front() + ": " + std::strerror(error));
}

ChildProcess::~ChildProcess()
{
    terminate();
}

void ChildProcess::terminate()
{
    // Once reaped, the pid may belong to another process and must not be signalled.
    if (!m_reaped) {
        kill(m_pid, SIGKILL);
        wait();
    }
}

namespace {

double milliseconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

} // namespace

int ChildProcess::wait()
{
    while (!m_reaped && !reap(0)) {
    }
    return m_status;
}

bool ChildProcess::ended()
{
    return m_reaped || reap(WNOHANG);
}

bool ChildProcess::reap(int options)
{
    rusage usage{};
    // With WNOHANG this gives 0 while the child still runs, hence false.
    const pid_t got = wait4(m_pid, &m_status, options, &usage);
    if (got != m_pid)
        return got < 0 && errno != EINTR; // gone already: nothing more to wait for
    m_reaped = true;
    m_cpuMs = milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
    return true;
}
