#pragma once

#include "tarvisk_export.h"

#include <QStringList>

namespace tvk::batchcommand {

// The command line, program first, that runs the batch file at `path` on a
// system with "#!" lines: the interpreter and the one optional argument that
// the file's first line names, followed by the file, as the kernel forms it;
// "/bin/sh" and the file when the file has no such line, or cannot be read
// (the shell then says why). The path is always one argument of its own and is
// never read by a shell as a command line. A relative interpreter is taken
// from the file's folder, the child's working directory.
TARVISK_EXPORT QStringList forFile(const QString& path);

} // namespace tvk::batchcommand
