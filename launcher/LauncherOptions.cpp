#include "LauncherOptions.h"

#include <cstdio>
#include <cstring>

namespace tvk::launcher {

namespace {

const char usage[] =
    "Usage: tarvisk [PRESET_ROOT]\n"
    "A launcher palette: the items of a preset in one small window; click one to run it.\n"
    "\n"
    "PRESET_ROOT is the folder whose sub-folder \"Standalone\" holds the presets\n"
    "(\".tvk\" files); that sub-folder is made, with the sample presets, on first use.\n"
    "Without it: $TARVISK_PRESET, else the folder \"tarvisk\" in your Documents folder.\n"
    "A single argument is always the preset root, except the two options below\n"
    "(a folder of either name is ./--help or ./--version). Two or more arguments\n"
    "give no preset root.\n"
    "\n"
    "  --help      show this text and exit\n"
    "  --version   show the version and exit\n";

} // namespace

LauncherOptions::LauncherOptions(int argc, char** argv)
{
    if (argc != 2)
        return;
    if (std::strcmp(argv[1], "--help") == 0)
        m_request = Request::Help;
    else if (std::strcmp(argv[1], "--version") == 0)
        m_request = Request::Version;
    else
        m_presetRoot = QString::fromLocal8Bit(argv[1]);
}

int LauncherOptions::answer() const
{
    if (m_request == Request::Help)
        std::fputs(usage, stdout);
    else
        std::printf("tarvisk %s\n", TARVISK_VERSION);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace tvk::launcher
