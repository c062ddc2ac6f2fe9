/*
 * Picks one of three runs from the parsed options, in this order: a plain answer, a single item,
 * or the standalone program.
 */
#include "LauncherOptions.h"
#include "app/ItemsByName.h"
#include "app/StandaloneProgram.h"
#include "app/StartupFailure.h"

#include <QGuiApplication>

#include <exception>

int main(int argc, char** argv)
{
    const tvk::launcher::LauncherOptions options(argc, argv);
    if (options.answersOnly())
        return options.answer();
    // Desktops match the window with its launcher entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(TARVISK_DESKTOP_ID));
    if (options.runsItem())
        return tvk::runFromCommandLine(options.preset(), options.item(), options.presetRoot(), argc, argv);
    // A std::exception from the standalone run is reported and becomes exit code 1.
    try {
        return tvk::runStandalone(options.presetRoot(), options.hidden(), argc, argv);
    } catch (const std::exception& error) {
        tvk::startupfailure::report(error, argc, argv);
        return 1;
    }
}
