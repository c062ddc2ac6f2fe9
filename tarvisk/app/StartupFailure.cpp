/*
 * Reports a failed start on the error output and, where someone can see it, in a message box. The
 * platform name and screen are noted while the first application object lives; the report reads
 * that note after the object is gone and makes a new one for the box.
 */
#include "app/StartupFailure.h"

#include "ModalDialogs.h"

#include <QApplication>
#include <QScreen>

#include <cstdio>
#include <optional>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tvk::startupfailure {

namespace {

struct Noted {
    QString platformName;
    bool hasScreen = false;
};

// Empty until noteApplication has run; a later note replaces the earlier one.
std::optional<Noted>& noted()
{
    static std::optional<Noted> application;
    return application;
}

bool errorOutputIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stderr)) != 0;
#else
    return ::isatty(STDERR_FILENO) != 0;
#endif
}

} // namespace

bool wantsBox(bool errorOutputIsTerminal, const QString& platformName, bool hasScreen)
{
    static const QStringList headless{QStringLiteral("offscreen"), QStringLiteral("minimal"),
                                      QStringLiteral("minimalegl")};
    return !errorOutputIsTerminal && hasScreen && !platformName.isEmpty() && !headless.contains(platformName);
}

void noteApplication()
{
    noted() = Noted{QGuiApplication::platformName(), QGuiApplication::primaryScreen() != nullptr};
}

void report(const std::exception& error, int& argc, char** argv)
{
    std::fprintf(stderr, "tarvisk: %s\n", error.what());
    // Flushed first, because the box blocks until it is closed.
    std::fflush(stderr);
    // Without a noted application there was never a screen to show it on.
    if (!noted() || !wantsBox(errorOutputIsTerminal(), noted()->platformName, noted()->hasScreen))
        return;
    // Qt allows one application object at a time, so while one still exists the printed line is
    // the whole report.
    if (QApplication::instance())
        return;
    QApplication application(argc, argv);
    const QString message = QString::fromUtf8(error.what());
    ModalDialogs::instance().critical(nullptr, QStringLiteral("tarvisk"),
                                      QStringLiteral("tarvisk could not start:\n\n%1").arg(message));
}

} // namespace tvk::startupfailure
