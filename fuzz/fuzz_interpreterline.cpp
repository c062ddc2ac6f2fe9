// "#!" lines of dropped or listed batch files: the command that runs a file
// is formed as the kernel forms it, whatever the file's first bytes, and
// whether a file is a program is judged without fault.

#include "FuzzSupport.h"
#include "execution/BatchCommand.h"
#include "items/FileKinds.h"

#include <cstddef>
#include <cstdint>

using namespace fuzzsupport;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The name has no extension, so the kind judged at the end can come only from the bytes.
    const QString path = scratch() + QStringLiteral("/tool");
    writeFile(path, bytes);
    // writeFile makes a new file for each input, so the permissions are set again each time.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QStringList command = tvk::batchcommand::forFile(path);
    // As the kernel does, all that follows the interpreter is one argument: "#!/bin/sh -e x" gives
    // "/bin/sh", "-e x" and the path, three words.
    require(command.size() >= 2 && command.size() <= 3, "the command is an interpreter, one argument at most, the file",
            command.join(QLatin1Char('|')));
    require(command.last() == path, "the file is the last argument, whole");
    const QString& interpreter = command.first();
    require(!interpreter.isEmpty(), "there is an interpreter");
    if (!bytes.startsWith("#!"))
        require(command == QStringList{QStringLiteral("/bin/sh"), path}, "a file without \"#!\" runs with /bin/sh");
    // The path is left out, having been compared whole above. QChar() is the character U+0000.
    for (const QString& word : command.mid(0, command.size() - 1)) {
        require(!word.contains(QLatin1Char('\n')) && !word.contains(QChar()), "a \"#!\" line ends at its line end",
                word);
    }
    // Only the interpreter is checked for blanks, since the one argument may hold them.
    require(!interpreter.contains(QLatin1Char(' ')) && !interpreter.contains(QLatin1Char('\t')),
            "the interpreter ends at a blank", interpreter);
    require(interpreter.startsWith(QLatin1Char('/')), "the interpreter is an absolute path", interpreter);

    const bool program = tvk::filekinds::isProgramFile(path);
    // The literal is split because E is a hex digit and would otherwise join the \x7f escape.
    // Empty input starts with neither mark, so it must be no program.
    require(program == (bytes.startsWith("#!") || bytes.startsWith("\x7f" "ELF")),
            "a program file is one that starts as a script or an ELF binary");
    require(tvk::filekinds::languageOfFile(path) == (program ? QStringLiteral("exe") : QString()),
            "a program of no known kind is an \"exe\" item");
    return 0;
}
