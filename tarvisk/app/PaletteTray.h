#pragma once

#include "tarvisk_export.h"

#include <QMenu>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace tvk {

class TrayIcon;
class tarvisk;

// The tray icon's menu: Show, the presets (choosing one opens it and shows
// the palette), "Recent runs", "Start with the session" (checked while the
// session starts the palette) and Quit. A click on the icon toggles the
// palette.
class TARVISK_EXPORT PaletteTray : public QObject {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> show;
        std::function<void()> toggle;
        std::function<void()> quit;
        // Sets whether the session starts the palette; returns the state
        // it has afterwards.
        std::function<bool(bool)> setStartWithSession;
        std::function<bool()> startsWithSession;
    };

    PaletteTray(std::unique_ptr<TrayIcon> icon, tarvisk& window, Actions actions);
    ~PaletteTray() override;

    TrayIcon& icon() const { return *m_icon; }
    QMenu& menu() { return m_menu; }

private:
    void fillPresets(QMenu* presets);
    void openPreset(int index);

    std::unique_ptr<TrayIcon> m_icon;
    QPointer<tarvisk> m_window;
    Actions m_actions;
    QMenu m_menu;
};

} // namespace tvk
