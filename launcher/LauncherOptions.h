#pragma once

#include <QString>

#include <optional>

namespace tvk::launcher {

// What the program's command line asks. The single argument is the preset
// root, taken as typed, unless it is exactly "--help" or "--version"; with
// two or more arguments there is no preset root. Nothing else is an option,
// so a folder named "-x" is still a preset root.
class LauncherOptions {
public:
    LauncherOptions(int argc, char** argv);

    // True when the command line only asks for the usage or the version.
    bool answersOnly() const { return m_request != Request::Run; }
    // Prints that answer on the standard output; returns the exit code.
    int answer() const;

    const std::optional<QString>& presetRoot() const { return m_presetRoot; }

private:
    enum class Request { Run, Help, Version };
    Request m_request = Request::Run;
    std::optional<QString> m_presetRoot;
};

} // namespace tvk::launcher
