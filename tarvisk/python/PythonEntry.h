#pragma once

#include <QString>

#include <optional>

namespace tvk {

// main(tarvisk_preset=None) as the module gives it to a host's Python (GIL
// held on entry).
class PythonEntry {
public:
    // Reuses or creates the application object, finds the host's main window,
    // opens a new window object and shows it. Returns true in the host modes
    // and whenever some other party runs the event loop. Standalone with an
    // application object of its own it runs the event loop and then ends the
    // Python process with the loop's exit code (SystemExit, so that Python
    // shuts down in order).
    static bool main(const std::optional<QString>& tarvisk_preset);

    // dock(tarvisk_preset=None): the palette docked in the host (MayaDock,
    // MaxDock), where the host remembers its place. Wherever there is no
    // host window to dock in (standalone, a host without its user
    // interface) it is main().
    static bool dock(const std::optional<QString>& tarvisk_preset);

    // run(preset, item, tarvisk_preset=None): runs an item by name as a click
    // would (runItemByName), with the application object that main() would
    // use. An unknown preset or item is written to the error output and
    // raised as LookupError; any other failure is reported as a click's is
    // and gives False. True when the item ran or started.
    static bool run(const QString& preset, const QString& item, const std::optional<QString>& tarvisk_preset);

private:
    static void requireWidgets();
    // From the process command line (sys.argv); it lives to the end of the
    // process, like a host's own application object.
    static void createApplication();
    static int runEventLoop();
    [[noreturn]] static void endProcess(int exitCode);
};

} // namespace tvk
