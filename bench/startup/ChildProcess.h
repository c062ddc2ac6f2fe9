#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

// One run of a program, its standard streams on /dev/null; it inherits every
// descriptor not marked close-on-exec. Killed and reaped when it goes away.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& command,
                 const std::vector<std::pair<std::string, std::string>>& env);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return m_pid; }
    // Waits for the end; returns the wait status.
    int wait();
    // Kills it and waits for the end.
    void terminate();
    // Whether it has already ended (and reaps it then).
    bool ended();
    // Processor time (user and system) it used; valid once reaped.
    double cpuMs() const { return m_cpuMs; }

private:
    bool reap(int options);

    pid_t m_pid = -1;
    bool m_reaped = false;
    int m_status = 0;
    double m_cpuMs = -1;
};
