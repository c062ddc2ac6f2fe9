/*
 * Turns the command line into one request and answers those that need no window. The constructor
 * tests "--run" first, then "--hidden", then a single argument, and the first match settles the
 * outcome. Callers ask answersOnly() before answer(), which prints and gives the exit code;
 * otherwise they read the parsed values. An unset preset root means that none was given.
 */
#include "LauncherOptions.h"

#include <cstdio>
#include <cstring>

namespace tvk::launcher {

namespace {

const char usage[] =
    "Usage: tarvisk [--hidden] [PRESET_ROOT]\n"
    "       tarvisk --run PRESET ITEM [PRESET_ROOT]\n"
    "A launcher palette: the items of a preset in one small window; click one to run it.\n"
    "\n"
    "PRESET_ROOT is the folder whose sub-folder \"Standalone\" holds the presets\n"
    "(\".tvk\" files); that sub-folder is made, with the sample presets, on first use.\n"
    "Without it: $TARVISK_PRESET, else the folder \"tarvisk\" in your Documents folder.\n"
    "A single argument is always the preset root, except --help and --version\n"
    "(a folder of either name is ./--help or ./--version). Two or more arguments\n"
    "give no preset root, unless the first is --run or --hidden.\n"
    "One palette runs per user and preset root: starting tarvisk again brings it to\n"
    "the front (bind that to a desktop shortcut to summon it on any desktop).\n"
    "\n"
    "  --help      show this text and exit\n"
    "  --version   show the version and exit\n"
    "  --hidden    start the palette hidden, waiting for its summon key, its tray icon\n"
    "              or the next start of tarvisk to show it\n"
    "  --run       run the item named ITEM of the preset named PRESET as a click on it\n"
    "              would, without a window, and exit: status 0 when it started, 1 with a\n"
    "              message when there is no such item or it could not start. Bind it to a\n"
    "              desktop shortcut or hotkey, e.g. tarvisk --run sample Terminal\n";

const char runShape[] = "tarvisk: --run takes PRESET ITEM [PRESET_ROOT]; see tarvisk --help\n";

} // namespace

LauncherOptions::LauncherOptions(int argc, char** argv)
{
    // argc counts the program's name too, so a lone "--run" (argc 2) does not match here and ends
    // up as a preset root below.
    if (argc >= 3 && std::strcmp(argv[1], "--run") == 0) {
        if (argc != 4 && argc != 5) {
            m_request = Request::BadRun;
            return;
        }
        m_request = Request::RunItem;
        m_preset = QString::fromLocal8Bit(argv[2]);
        m_item = QString::fromLocal8Bit(argv[3]);
        if (argc == 5)
            m_presetRoot = QString::fromLocal8Bit(argv[4]);
        return;
    }
    // Hidden holds for any number of arguments, but only exactly one more is a preset root:
    // "--hidden a b" starts hidden without one.
    if (argc >= 2 && std::strcmp(argv[1], "--hidden") == 0) {
        m_hidden = true;
        if (argc == 3)
            m_presetRoot = QString::fromLocal8Bit(argv[2]);
        return;
    }
    // No arguments, or several without a known first one, leave the defaults: "--help x" asks for
    // the window, not the usage.
    if (argc != 2)
        return;
    if (std::strcmp(argv[1], "--help") == 0)
        m_request = Request::Help;
    else if (std::strcmp(argv[1], "--version") == 0)
        m_request = Request::Version;
    else
        m_presetRoot = QString::fromLocal8Bit(argv[1]);
}

// Call only when answersOnly() is true: any request other than BadRun and Help prints the version.
int LauncherOptions::answer() const
{
    if (m_request == Request::BadRun) {
        std::fputs(runShape, stderr);
        return 2;
    }
    if (m_request == Request::Help)
        std::fputs(usage, stdout);
    else
        std::printf("tarvisk %s\n", TARVISK_VERSION);
    // Output is buffered, so a failed write, as to a full disk, may show only at the flush; the
    // exit code then tells the caller.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace tvk::launcher
