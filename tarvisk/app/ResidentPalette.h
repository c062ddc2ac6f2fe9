#pragma once

#include "app/GlobalHotKey.h"
#include "app/InstanceServer.h"
#include "app/TrayIcon.h"
#include "app/SummonSettings.h"
#include "tarvisk_export.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class QLocalSocket;

namespace tvk {

class PaletteTray;
class tarvisk;

// The standalone palette kept at hand. It comes to the front for a later
// start of the same preset root (InstanceServer), for its global summon key
// and from its tray icon, and goes away again with Esc once it has been
// summoned, after an item has started when the settings ask for it, and to
// the tray when its window is closed. The window only shows, hides and
// focuses; when and why is decided here.
class TARVISK_EXPORT ResidentPalette : public QObject {
    Q_OBJECT
public:
    struct Parts {
        SummonSettings settings;
        // "tarvisk.ini", where the tray notice is remembered.
        QString settingsPath;
        // Null for a palette that could not claim its name.
        std::unique_ptr<InstanceServer> server;
        // Null where the desktop has no tray.
        std::unique_ptr<TrayIcon> tray;
        // What the session starts, after the program: "--hidden" and the
        // preset root when one was given.
        QStringList autostartArguments;
    };

    ResidentPalette(tarvisk& window, Parts parts);
    ~ResidentPalette() override;

    // Whether the palette can be brought back once hidden: by a later start,
    // the summon key or the tray icon.
    bool canComeBack() const;

    // Brings the palette to the front, where it is, as a later start does.
    void summon();
    // The summon key's toggle: hides the palette when it is the active
    // window, else brings it to the front on the screen under the mouse
    // pointer.
    void toggle();
    // The tray's Quit: closes the window as the user would (with its
    // questions) and ends the program once it is closed.
    void quit();

    // The summon key's state after the start.
    GlobalHotKey::Grab summonKeyGrab() const { return m_grab; }
    PaletteTray* tray() const { return m_tray.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void grabSummonKey();
    void answer(QLocalSocket* requester);
    void itemStarted();
    void placeUnderPointer();
    bool hideToTray();
    bool setStartWithSession(bool on);
    // Once per start: a notice in the window and a line on the error output.
    void report(const QString& text);

    QPointer<tarvisk> m_window;
    SummonSettings m_settings;
    QString m_settingsPath;
    std::unique_ptr<InstanceServer> m_server;
    GlobalHotKey m_hotKey;
    GlobalHotKey::Grab m_grab = GlobalHotKey::Grab::NoKeyboard;
    std::unique_ptr<PaletteTray> m_tray;
    QStringList m_autostartArguments;
    bool m_quitting = false;
};

} // namespace tvk
