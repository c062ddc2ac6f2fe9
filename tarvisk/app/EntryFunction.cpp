/*
 * Creates palette windows and runs the standalone program around them. The open functions share
 * openWith, which hands each new window to WindowKeeper and leaves _tarviskWndInst as a plain
 * pointer to it. main settles the host mode, makes a QApplication if there is none, and then opens
 * the window.
 */
#include "app/EntryFunction.h"

#include "app/StartupFailure.h"
#include "app/WindowKeeper.h"
#include "host/HostDetection.h"
#include "mainwindow/tarvisk.h"

#include <QApplication>

#include <memory>

namespace tvk {

tarvisk* _tarviskWndInst = nullptr;

namespace {

// A new current window object, shown by `show`.
template <typename Show>
tarvisk& openWith(const std::optional<QString>& tarvisk_preset, Show&& show)
{
    auto created = std::make_unique<tarvisk>(tarvisk_preset);
    tarvisk* window = WindowKeeper::instance().adopt(std::move(created));
    _tarviskWndInst = window;
    show(*window);
    return *window;
}

} // namespace

void releaseWindows()
{
    // Cleared first, so that code reached while the windows are being deleted finds no pointer to
    // a dead one.
    _tarviskWndInst = nullptr;
    WindowKeeper::instance().releaseAll();
}

tarvisk& openHiddenWindow(const std::optional<QString>& tarvisk_preset)
{
    return openWith(tarvisk_preset, [](tarvisk& window) { window.prepare(nullptr); });
}

tarvisk& openWindow(const std::optional<QString>& tarvisk_preset, QWidget* parent)
{
    return openWith(tarvisk_preset, [parent](tarvisk& window) { window.show(parent); });
}

tarvisk& openDockedWindow(const std::optional<QString>& tarvisk_preset, QWidget* container)
{
    return openWith(tarvisk_preset, [container](tarvisk& window) { window.showDocked(container); });
}

int main(const std::optional<QString>& tarvisk_preset, int& argc, char** argv)
{
    HostDetection::decideOnce([] { return QStringLiteral("Standalone"); });
    // Stays null when an application already exists; that later decides who runs the event loop
    // and who deletes the windows.
    std::unique_ptr<QApplication> ownApplication;
    if (!QApplication::instance()) {
        ownApplication = std::make_unique<QApplication>(argc, argv);
        startupfailure::noteApplication();
    }

    try {
        openWindow(tarvisk_preset, nullptr);
    } catch (...) {
        // Unwinding destroys ownApplication, so the windows have to go before the rethrow.
        if (ownApplication)
            releaseWindows();
        throw;
    }

    // Without an application object of our own some other program runs the
    // event loop: behave as inside a host without a parent window.
    if (_mode != QLatin1String("Standalone") || !ownApplication)
        return 1;
    const int exitCode = QApplication::exec();
    releaseWindows();
    return exitCode;
}

} // namespace tvk
