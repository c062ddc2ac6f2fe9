#include "WindowKeeper.h"

#include "tarvisk.h"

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
    for (const Retired& retired : m_retired)
        delete retired.window.data();
    m_retired.clear();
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
    if (!isOpen(*window)) {
        release(window);
        return;
    }
    m_retired.push_back({window, false});
    window->ui->installEventFilter(this);
    // A host that destroys its main window takes the visible window with it.
    connect(window->ui.data(), &QObject::destroyed, this,
            [this, guarded = QPointer<tarvisk>(window)] { releaseRetired(guarded.data()); });
}

std::vector<WindowKeeper::Retired>::iterator WindowKeeper::findRetired(const QObject* ui)
{
    return std::find_if(m_retired.begin(), m_retired.end(),
                        [ui](const Retired& retired) { return retired.window && retired.window->ui.data() == ui; });
}

void WindowKeeper::releaseRetired(tarvisk* window)
{
    const auto found = std::find_if(m_retired.begin(), m_retired.end(),
                                    [window](const Retired& retired) { return retired.window.data() == window; });
    if (!window || found == m_retired.end())
        return;
    m_retired.erase(found);
    release(window);
}

void WindowKeeper::release(tarvisk* window)
{
    if (window->ui) {
        window->ui->removeEventFilter(this);
        // A closed window still belongs to the host's main window; it goes
        // with the object that drove it.
        if (window->ui->isHidden())
            window->ui->deleteLater();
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
        if (found != m_retired.end() && found->closing && found->window->ui->isHidden())
            releaseRetired(found->window.data());
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tvk
