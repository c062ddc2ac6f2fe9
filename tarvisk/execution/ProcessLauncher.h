#pragma once

#include "execution/ProcessWatch.h"
#include "tarvisk_export.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace tvk::processlauncher {

// One run's link between the process runners and the platform layer.
struct RunChannel {
    // In: the file that gets the child's standard output and error (empty:
    // they are inherited from the launcher), and the run's record file, to
    // which the platform layer appends how the child ended.
    QString logPath;
    QString recordPath;
    // Out: the command as it is started, set before the start is tried so
    // that a failed start names it too; the child's process id; and what
    // reports its end while the launcher lives (null when nothing does).
    QString command;
    qint64 pid = 0;
    std::unique_ptr<ProcessWatch> watch;
};

// The platform layer of the process runners. Every start is detached: the
// child is not waited for, it outlives the launcher, and its output goes to
// the run's log file (on Linux through its watcher, which also copies it to
// the launcher's own output while the launcher lives), never to a pipe that
// could make it wait. A start that
// cannot be made throws std::runtime_error; nothing is started then. The
// launcher's own working directory is never changed: the child's is given to
// the process API.

// Runs `target` through the command interpreter (Windows: COMSPEC, cmd.exe
// when unset, with /s /c and the target in quotes that cmd keeps whatever its
// path holds, console hidden; elsewhere: the
// interpreter of its "#!" line, else /bin/sh, see BatchCommand.h). An empty
// working directory means the launcher's own.
TARVISK_EXPORT void startThroughInterpreter(const QString& target, const QString& workingDirectory, RunChannel& run);

// Starts the program at `path` with no arguments in `workingDirectory`.
// Elsewhere than on Windows a ".desktop" launcher starts the application it
// names. On Windows a console program gets a console window of its own and
// keeps its input and output there (the run is recorded, its log stays
// empty); a Windows program's output goes to the log.
TARVISK_EXPORT void startProgram(const QString& path, const QString& workingDirectory, RunChannel& run);

// Runs a temporary batch script through the command interpreter in the
// launcher's working directory and removes the script once the interpreter
// that ran it has ended, however the script ends. The run ends with the
// script's own status.
TARVISK_EXPORT void startTemporaryScript(const QString& scriptPath, RunChannel& run);

// Whether the process of a recorded run still runs (a record of an earlier
// session without an end).
TARVISK_EXPORT bool isRunning(qint64 pid);

// How a signal that ended a child is named ("Killed"); empty where there are
// no signals.
TARVISK_EXPORT QString signalName(int signal);

// What an exit status says in words when the command interpreter (or a
// program following its habits) gave it a meaning of its own ("a command
// was not found" for 127 from a shell); empty for any other status.
TARVISK_EXPORT QString exitStatusMeaning(int status);

// What the command interpreter needs of a script file: the extension that
// makes it run the file as a script, its line end, and the text in the
// encoding it reads. encodeScript throws std::runtime_error when the text
// holds a character that the encoding cannot represent.
TARVISK_EXPORT QString scriptExtension();
TARVISK_EXPORT QString scriptLineEnd();
TARVISK_EXPORT QByteArray encodeScript(const QString& text);

} // namespace tvk::processlauncher
