#include "app/ItemsByName.h"

#include "ModalDialogs.h"
#include "app/StartupFailure.h"
#include "app/WindowKeeper.h"
#include "common/FailureReport.h"
#include "execution/RunLog.h"
#include "execution/RunNotices.h"
#include "host/Host.h"
#include "host/HostDetection.h"
#include "mainwindow/tarvisk.h"
#include "notices/NoticeBoard.h"
#include "presets/PresetFolder.h"
#include "presets/PresetItems.h"
#include "presets/PresetLibrary.h"
#include "runbyname/RunByName.h"

#include <QApplication>
#include <QScreen>

#include <cstdio>

namespace tvk {

namespace {

// The palette that is open now, if any.
tarvisk* openPalette()
{
    tarvisk* window = WindowKeeper::instance().current();
    return window && window->ui && !window->ui->isHidden() ? window : nullptr;
}

QWidget* dialogParent()
{
    if (tarvisk* window = openPalette())
        return window->ui.data();
    return Host::current().mainWindow();
}

// One for the process, made on first use and never destroyed: runs it
// started may end, and be reported, long after the call that started them.
WindowlessRunner& processRunner()
{
    static WindowlessRunner* runner = [] {
        auto* made = new WindowlessRunner(&dialogParent);
        QObject::connect(&made->runLog(), &RunLog::runFailed, &made->runLog(), [](const RunRecord& run) {
            if (tarvisk* window = openPalette())
                window->notices().post(runnotices::noticeFor(run));
        });
        return made;
    }();
    return *runner;
}

// Boxes where nobody would see them: their text goes to the error output and
// every question is answered No, so that nothing waits for a click.
class UnseenDialogs : public ModalDialogs {
public:
    QMessageBox::StandardButton question(QWidget*, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons) override
    {
        writeErrorOutput(QStringLiteral("tarvisk: %1: %2 (answered No)\n").arg(title, text));
        return QMessageBox::No;
    }
    void critical(QWidget*, const QString& title, const QString& text, const QString& details = QString()) override
    {
        writeErrorOutput(QStringLiteral("tarvisk: %1: %2\n").arg(title, text));
        // Its first paragraph: a trace in the rest is on the error output already.
        const QString first = details.section(QStringLiteral("\n\n"), 0, 0);
        if (!first.isEmpty())
            writeErrorOutput(QStringLiteral("tarvisk: %1\n").arg(first));
    }
};

bool anyWindowShown()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            return true;
    }
    return false;
}

} // namespace

bool runItemByName(const std::optional<QString>& tarvisk_preset, const QString& preset, const QString& item)
{
    const PresetLibrary library = PresetLibrary::forRoot(presetfolder::presetRoot(tarvisk_preset));
    return processRunner().run(library, preset, item);
}

int runFromCommandLine(const QString& preset, const QString& item, const std::optional<QString>& tarvisk_preset,
                       int& argc, char** argv)
{
    HostDetection::decideOnce([] { return QStringLiteral("Standalone"); });
    // From a shell without a desktop (ssh, cron) items still run, with their
    // boxes on the error output; the children are not told to go without one.
    bool noDesktop = false;
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    noDesktop = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#endif
    if (noDesktop)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (noDesktop)
        qunsetenv("QT_QPA_PLATFORM");
    UnseenDialogs unseen;
    const bool seen = startupfailure::wantsBox(false, QGuiApplication::platformName(),
                                               QGuiApplication::primaryScreen() != nullptr);
    if (!seen)
        ModalDialogs::install(&unseen);
    int status = 0;
    try {
        if (!runItemByName(tarvisk_preset, preset, item)) {
            writeErrorOutput(QStringLiteral("tarvisk: the item \"%1\" of the preset \"%2\" did not run\n")
                                 .arg(item, preset));
            status = 1;
        } else if (seen && anyWindowShown()) {
            // A tool that the item opened lives as long as its windows, as
            // it would under a palette (where nobody sees them, nobody could
            // close them).
            QApplication::exec();
        }
    } catch (const UnknownItem& error) {
        writeErrorOutput(QStringLiteral("tarvisk: %1\n").arg(QString::fromUtf8(error.what())));
        status = 1;
    } catch (const std::exception& error) {
        reportFailure("running the item", error);
        status = 1;
    }
    if (!seen)
        ModalDialogs::install(nullptr);
    return status;
}

} // namespace tvk
