#pragma once

#include "tarvisk_export.h"

#include <QKeySequence>
#include <QObject>
#include <QPointer>

class QAction;
class QKeyEvent;
class QShortcut;
class QWidget;

namespace tvk {

// Inside a host, keys typed into the palette stay with the palette while the
// focus is in it: the host's shortcuts do not fire on them (a letter typed
// into the filter is no host hotkey), and a key that no widget of the palette
// takes goes no further up than the palette (a docked palette's parents are
// the host's, whose key handling runs hotkeys). The palette's own shortcuts
// still work, after the focus widget's own claim on the key, as Qt orders
// them. Once the focus is outside the palette the host has its keys again.
class TARVISK_EXPORT HostKeyGuard : public QObject {
public:
    // Guards `palette` for as long as it lives; a second call adds nothing.
    static void install(QWidget& palette);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit HostKeyGuard(QWidget& palette);

    bool inPalette(const QObject* object) const;
    // Whether the focus widget itself takes the key, as it tells Qt.
    bool focusWidgetClaims(QObject* focus, const QKeyEvent& key);
    // The palette's shortcut or action for the key whose context holds for
    // the focus widget; null when there is none.
    QObject* ownShortcutFor(const QWidget* focus, const QKeyEvent& key) const;
    static void activate(QObject* shortcut, bool autoRepeated);

    QWidget* m_palette;
    // The palette's own shortcut claimed by the last override, run by the
    // key press that follows it.
    QPointer<QObject> m_pending;
    QKeySequence m_pendingKey;
    bool m_asking = false;
};

} // namespace tvk
