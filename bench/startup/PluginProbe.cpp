/*
 * Times a first paint through a pipe that the Qt plugin writes to from inside the program.
 * measure() passes the plugin's directory, its key and the descriptor number in the environment,
 * reads one line back, and combines its time stamp with the child's processor time.
 */
#include "PluginProbe.h"

#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr int timeoutMs = 60000;

struct Pipe {
    int read = -1;
    int write = -1;
    Pipe()
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error("cannot make a pipe");
        read = fds[0];
        write = fds[1];
        // Only the writing end is handed down to the program.
        fcntl(write, F_SETFD, 0);
    }
    ~Pipe()
    {
        closeWrite();
        close(read);
    }
    void closeWrite()
    {
        // May be called early and again by the destructor; the -1 prevents a second close.
        if (write >= 0)
            close(write);
        write = -1;
    }
};

std::string readLine(int fd)
{
    std::string text;
    char buffer[128];
    pollfd wanted{fd, POLLIN, 0};
    // A read may bring only part of the line, so pieces are joined until the newline.
    while (text.find('\n') == std::string::npos) {
        if (poll(&wanted, 1, timeoutMs) <= 0)
            throw std::runtime_error("no first paint within a minute");
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // Zero means end of file: no writing end is open any more.
        if (got <= 0)
            throw std::runtime_error("the program ended without painting");
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

} // namespace

PluginProbe::PluginProbe(std::string pluginDir)
    : m_pluginDir(std::move(pluginDir))
{
}

std::string PluginProbe::description() const
{
    return "Qt generic plugin tvkfirstpaint (first paint of a top-level widget, flushed)";
}

StartSample PluginProbe::measure(const std::vector<std::string>& command)
{
    // Declared before the child, so on an exception the child is killed before the pipe closes.
    Pipe stamps;
    const long long start = monotonicNow();
    ChildProcess child(command, {{"QT_PLUGIN_PATH", m_pluginDir},
                                 {"QT_QPA_GENERIC_PLUGINS", "tvkfirstpaint"},
                                 {"TVK_FIRSTPAINT_FD", std::to_string(stamps.write)}});
    // While this process held a writing end, the program's death would never show as end of file.
    stamps.closeWrite();
    const std::string line = readLine(stamps.read);
    long long painted = 0;
    int python = -1;
    if (std::sscanf(line.c_str(), "%lld %d", &painted, &python) != 2)
        throw std::runtime_error("unreadable stamp: " + line);
    // Reaps the child, which cpuMs() below depends on.
    child.wait();
    StartSample sample;
    // Both stamps come from CLOCK_MONOTONIC, which processes share, so they can be subtracted.
    sample.firstPaintMs = millisecondsSince(start, painted);
    sample.pythonRunning = python;
    sample.cpuMs = child.cpuMs();
    return sample;
}
