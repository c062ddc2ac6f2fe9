#pragma once

#include "tarvisk_export.h"

#include <QByteArray>
#include <QString>

namespace tvk::processlauncher {

// The platform layer of the process runners. Every start is detached: the
// child is not waited for, its standard streams are inherited and not read,
// and it outlives the launcher. A start that cannot be made throws
// std::runtime_error; nothing is started then. The launcher's own working
// directory is never changed: the child's is given to the process API.

// Runs `target` through the command interpreter (Windows: COMSPEC, cmd.exe
// when unset, with /c and the quoted target, console hidden; elsewhere:
// /bin/sh). An empty working directory means the launcher's own.
TARVISK_EXPORT void startThroughInterpreter(const QString& target, const QString& workingDirectory);

// Starts the program at `path` with no arguments in `workingDirectory`.
// Elsewhere than on Windows a ".desktop" launcher starts the application it
// names.
TARVISK_EXPORT void startProgram(const QString& path, const QString& workingDirectory);

// Runs a temporary batch script through the command interpreter in the
// launcher's working directory and removes the script once the interpreter
// that ran it has ended, however the script ends.
TARVISK_EXPORT void startTemporaryScript(const QString& scriptPath);

// What the command interpreter needs of a script file: the extension that
// makes it run the file as a script, its line end, and the text in the
// encoding it reads. encodeScript throws std::runtime_error when the text
// holds a character that the encoding cannot represent.
TARVISK_EXPORT QString scriptExtension();
TARVISK_EXPORT QString scriptLineEnd();
TARVISK_EXPORT QByteArray encodeScript(const QString& text);

} // namespace tvk::processlauncher
