/*
 * Runs the standalone palette from the application object to the exit code. A claim on the preset
 * root comes before any window: when a running palette takes over, the start ends there. Otherwise
 * the window is built hidden, and settings, server and tray move into a ResidentPalette that lives
 * through the event loop. Both the failing and the normal end destroy it before the windows are
 * released.
 */
#include "app/StandaloneProgram.h"

#include "app/EntryFunction.h"
#include "app/InstanceServer.h"
#include "app/ResidentPalette.h"
#include "app/SingleInstance.h"
#include "app/StartupFailure.h"
#include "app/SummonSettings.h"
#include "app/TrayIcon.h"
#include "app/WindowKeeper.h"
#include "host/HostDetection.h"
#include "mainwindow/WindowSettings.h"
#include "mainwindow/tarvisk.h"
#include "presets/PresetFolder.h"

#include <QApplication>

#include <cstdio>
#include <memory>

namespace tvk {

namespace {

// The palette's identity, or nothing when the preset root cannot be had:
// building the window then fails with the reason.
std::optional<QString> identityOf(const std::optional<QString>& tarvisk_preset)
{
    try {
        return SingleInstance::identityOf(presetfolder::presetRoot(tarvisk_preset));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void warn(const QString& problem)
{
    std::fprintf(stderr, "tarvisk: %s; opening a palette of its own\n", problem.toLocal8Bit().constData());
}

} // namespace

int runStandalone(const std::optional<QString>& tarvisk_preset, bool hidden, int& argc, char** argv)
{
    HostDetection::decideOnce([] { return QStringLiteral("Standalone"); });
    QApplication application(argc, argv);
    startupfailure::noteApplication();

    // Stays at Alone, with no server and no problem text, when the identity cannot be had; the
    // start then goes on without a warning.
    SingleInstance::Claim claim;
    if (const std::optional<QString> identity = identityOf(tarvisk_preset)) {
        claim = SingleInstance::claim(*identity);
        if (claim.outcome == SingleInstance::Claim::Outcome::HandedOver)
            return 0;
        if (!claim.problem.isEmpty())
            warn(claim.problem);
    }

    // Declared outside the try block so that the handler and the normal end can both reset it.
    std::unique_ptr<ResidentPalette> resident;
    try {
        tarvisk& window = openHiddenWindow(tarvisk_preset);
        ResidentPalette::Parts parts;
        parts.settingsPath = WindowSettings::filePath(window);
        parts.settings = SummonSettings::read(parts.settingsPath);
        // Null unless the claim ended as Serving.
        parts.server = std::move(claim.server);
        parts.tray = TrayIcon::system();
        parts.autostartArguments = QStringList{QStringLiteral("--hidden")};
        // The root is stored in absolute form because a start at logon may have another working
        // folder. Without a given preset no argument is added.
        if (tarvisk_preset)
            parts.autostartArguments.append(SingleInstance::identityOf(*tarvisk_preset));
        resident = std::make_unique<ResidentPalette>(window, std::move(parts));
        // A palette that nothing could bring back is never left hidden.
        if (!hidden || !resident->canComeBack())
            window.present();
    } catch (...) {
        resident.reset();
        releaseWindows();
        throw;
    }
    const int exitCode = QApplication::exec();
    resident.reset();
    releaseWindows();
    return exitCode;
}

} // namespace tvk
