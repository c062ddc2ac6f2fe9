// Desktop entries (dropped ".desktop" launchers): any bytes give a command
// or a clean error, and the launcher's icon, read from its file for the
// item's picture, is the entry's Icon value as the launcher is started.

#include "FuzzSupport.h"
#include "common/DesktopEntry.h"
#include "items/PlatformProgramIcon.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

using namespace fuzzsupport;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = scratch() + QStringLiteral("/fuzz.desktop");
    const tvk::DesktopEntry entry = tvk::DesktopEntry::parse(bytes, path);
    try {
        const QStringList command = entry.command();
        require(!command.isEmpty() && !command.first().isEmpty(), "a command has a program");
    } catch (const std::runtime_error& error) {
        require(std::strlen(error.what()) > 0, "a refused entry says why");
    }
    const QString icon = entry.value(QStringLiteral("Icon"));
    writeFile(path, bytes);
    const QString seen = tvk::platformprogramicon::desktopEntryIcon(path);
    require(seen == icon, "the picture's reader and the entry's agree on the icon",
            QStringLiteral("picture's reader: [%1]\nentry's reader: [%2]").arg(seen, icon));
    return 0;
}
