#include "app/WindowKeeper.h"

#include "mainwindow/tarvisk.h"

#include <QEvent>
#include <QMainWindow>

#include <algorithm>

namespace tvk {

WindowKeeper& WindowKeeper::instance()
{
    static WindowKeeper* keeper = new WindowKeeper;
    return *keeper;
}

tarvisk* WindowKeeper::adopt(std::unique_ptr<tarvisk> window)
{
    tarvisk* earlier = m_current.data();
    m_current = window.release();
    if (earlier)
        retire(earlier);
    return m_current.data();
}

tarvisk* WindowKeeper::current() const
{
    return m_current.data();
}

int WindowKeeper::retiredCount() const
{
    return int(m_retired.size());
}

void WindowKeeper::releaseAll()
{
    // Taken out first: deleting a window object destroys its visible window,
    // whose signals and events come back here.
    std::vector<Retired> retired;
    retired.swap(m_retired);
    for (const Retired& entry : retired) {
        if (entry.ui)
            entry.ui->removeEventFilter(this);
        delete entry.window.data();
    }
    delete m_current.data();
}

// A window counts as open until it is explicitly hidden or closed; a window
// that is only out of sight (its host minimised) is still open.
bool WindowKeeper::isOpen(const tarvisk& window)
{
    return window.ui && !window.ui->isHidden();
}

void WindowKeeper::retire(tarvisk* window)
{
    QWidget* ui = window->ui.data();
    if (!isOpen(*window)) {
        release(window, ui);
        return;
    }
    m_retired.push_back({window, ui, false});
    ui->installEventFilter(this);
    // A host that destroys its main window takes the visible window with it;
    // only the window object is left to release.
    connect(ui, &QObject::destroyed, this, [this](QObject* destroyed) {
        Retired taken;
        if (takeRetired(destroyed, taken) && taken.window)
            taken.window->deleteLater();
    });
}

std::vector<WindowKeeper::Retired>::iterator WindowKeeper::findRetired(const QObject* ui)
{
    return std::find_if(m_retired.begin(), m_retired.end(),
                        [ui](const Retired& entry) { return static_cast<const QObject*>(entry.ui.data()) == ui; });
}

bool WindowKeeper::takeRetired(const QObject* ui, Retired& taken)
{
    const auto found = findRetired(ui);
    if (found == m_retired.end())
        return false;
    taken = *found;
    m_retired.erase(found);
    return true;
}

void WindowKeeper::release(tarvisk* window, QWidget* ui)
{
    if (ui) {
        ui->removeEventFilter(this);
        // A closed window still belongs to the host's main window; it goes
        // with the object that drove it.
        if (ui->isHidden())
            ui->deleteLater();
    }
    // Later, not now: the release may start inside one of the window's own
    // event handlers.
    window->deleteLater();
}

bool WindowKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close) {
        const auto found = findRetired(watched);
        if (found != m_retired.end())
            found->closing = true;
    } else if (event->type() == QEvent::Hide && !event->spontaneous()) {
        const auto found = findRetired(watched);
        if (found != m_retired.end() && found->closing && found->ui->isHidden()) {
            Retired taken;
            takeRetired(watched, taken);
            if (taken.window)
                release(taken.window.data(), taken.ui.data());
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tvk
