#pragma once

#include "tarvisk_export.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace tvk {

class tarvisk;

// Owns the window objects made by the entry function. The newest one is the
// current window object; each call of main makes a new one and retires the
// one before. A retired window object stays alive and usable while its visible
// window is open and is released once that window is closed (or destroyed by
// its host parent): a window on the user's screen is never deleted, and one
// that is only hidden (not closed) is kept.
class TARVISK_EXPORT WindowKeeper : public QObject {
public:
    // The one keeper of the process; never destroyed, so that no window object
    // outlives the application object only to be deleted at exit.
    static WindowKeeper& instance();

    // Makes `window` the current window object and retires the earlier one.
    tarvisk* adopt(std::unique_ptr<tarvisk> window);
    tarvisk* current() const;
    // Retired window objects whose windows are still open.
    int retiredCount() const;

    // Deletes every window object now; for the end of the event loop in the
    // standalone program, before its application object goes.
    void releaseAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Retired {
        QPointer<tarvisk> window;
        // Its visible window, typed as a plain widget: events and signals can
        // come while it is being destroyed, when it is no main window any more.
        QPointer<QWidget> ui;
        // A close request reached the visible window; the hide that follows
        // an accepted close releases it.
        bool closing = false;
    };

    void retire(tarvisk* window);
    std::vector<Retired>::iterator findRetired(const QObject* ui);
    // Removes `ui`'s entry from the retired list; false when none.
    bool takeRetired(const QObject* ui, Retired& taken);
    void release(tarvisk* window, QWidget* ui);
    static bool isOpen(const tarvisk& window);

    QPointer<tarvisk> m_current;
    std::vector<Retired> m_retired;
};

} // namespace tvk
