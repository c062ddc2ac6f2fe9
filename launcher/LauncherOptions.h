#pragma once

#include <QString>

#include <optional>

namespace tvk::launcher {

// What the program's command line asks. The single argument is the preset
// root, taken as typed, unless it is exactly "--help" or "--version"; with
// two or more arguments there is no preset root, unless the first is exactly
// "--run": then "--run PRESET ITEM [PRESET_ROOT]" runs one item and shows no
// window. A first argument of exactly "--hidden" starts the palette hidden,
// waiting to be summoned; the arguments after it follow the same rules for
// the preset root. Nothing else is an option, so a folder named "-x" is
// still a preset root.
class LauncherOptions {
public:
    LauncherOptions(int argc, char** argv);

    // True when the command line only asks for the usage or the version, or
    // is a "--run" of the wrong shape.
    bool answersOnly() const
    {
        return m_request == Request::Help || m_request == Request::Version || m_request == Request::BadRun;
    }
    // Prints that answer (the usage, the version, or what is wrong on the
    // error output); returns the exit code.
    int answer() const;

    // True for "--run PRESET ITEM [PRESET_ROOT]".
    bool runsItem() const { return m_request == Request::RunItem; }
    const QString& preset() const { return m_preset; }
    const QString& item() const { return m_item; }

    const std::optional<QString>& presetRoot() const { return m_presetRoot; }
    // "--hidden": the palette starts without showing its window.
    bool hidden() const { return m_hidden; }

private:
    enum class Request { Window, Help, Version, RunItem, BadRun };
    Request m_request = Request::Window;
    QString m_preset;
    QString m_item;
    std::optional<QString> m_presetRoot;
    bool m_hidden = false;
};

} // namespace tvk::launcher
