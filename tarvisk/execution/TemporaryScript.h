#pragma once

#include "tarvisk_export.h"

#include <QString>

namespace tvk::temporaryscript {

// Writes batch code into a new file in the temporary folder, for the command
// interpreter to run: created exclusively under an unpredictable name,
// readable and writable by the user only, with the extension and line ends
// that the interpreter needs, in the encoding it reads. Returns the file's
// path; the caller has it removed. Throws std::runtime_error (and leaves
// no file) when the code cannot be encoded or the file cannot be written.
TARVISK_EXPORT QString create(const QString& code);

// The code's lines joined with the interpreter's line end; every line
// break ("\r\n", "\r" or "\n") counts once.
TARVISK_EXPORT QString withScriptLineEnds(const QString& code);

} // namespace tvk::temporaryscript
