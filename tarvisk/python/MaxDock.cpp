/*
 * Puts the palette into a dock widget of the 3ds Max main window and brings it to the front.
 * dock() looks for an existing dock widget by its object name, makes one if there is none, and
 * opens a palette only when the dock holds none.
 */
#include <pybind11/pybind11.h>

#include "python/MaxDock.h"

#include "app/EntryFunction.h"
#include "host/HostKeyGuard.h"
#include "mainwindow/PaletteDock.h"
#include "mainwindow/tarvisk.h"
#include "python/HostMainWindow.h"

#include <QDockWidget>
#include <QMainWindow>

#include <stdexcept>

namespace tvk {

const char* const MaxDock::objectName = "tarviskDock";

namespace {

QMainWindow* hostMainWindow()
{
    auto* window = qobject_cast<QMainWindow*>(HostMainWindow::max());
    if (!window)
        throw std::runtime_error("the 3ds Max main window takes no dock widgets (it is no QMainWindow)");
    return window;
}

QDockWidget* makeDock(QMainWindow& host)
{
    auto* dock = new QDockWidget(QStringLiteral("tarvisk"), &host);
    // Must come before restoreDockWidget(), which finds the saved place by object name.
    dock->setObjectName(QLatin1String(MaxDock::objectName));
    // Where the host's saved layout had it; the right side the first time.
    if (!host.restoreDockWidget(dock))
        host.addDockWidget(Qt::RightDockWidgetArea, dock);
    PaletteDock::closeWithContainer(*dock);
    return dock;
}

} // namespace

void MaxDock::dock(const std::optional<QString>& tarvisk_preset)
{
    QMainWindow* host = hostMainWindow();
    auto* dock = host->findChild<QDockWidget*>(QLatin1String(objectName), Qt::FindDirectChildrenOnly);
    if (!dock)
        dock = makeDock(*host);
    // A dock found again may have lost its palette, so this is checked apart from the dock's own
    // existence.
    if (!PaletteDock::paletteIn(dock)) {
        tarvisk& window = openDockedWindow(tarvisk_preset, dock);
        HostKeyGuard::install(*window.ui);
        HostMainWindow::disableMaxAccelerators(dock);
    }
    dock->show();
    dock->raise();
}

} // namespace tvk
