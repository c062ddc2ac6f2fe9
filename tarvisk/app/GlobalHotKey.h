#pragma once

#include "app/SummonKey.h"
#include "tarvisk_export.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <memory>

namespace tvk {

// A key that reaches the palette whichever program has the keyboard focus:
// RegisterHotKey on Windows, a passive grab on the X11 root window (with
// every lock-modifier combination). Wayland gives applications no such key.
// One grab per object; `pressed` once per press (a held key does not
// repeat it).
class TARVISK_EXPORT GlobalHotKey : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    enum class Grab {
        Grabbed,
        // The desktop has no global keys for applications (Wayland).
        NoGlobalKeys,
        // No keyboard to grab from (offscreen, minimal).
        NoKeyboard,
        // The platform has no name for this key.
        UnknownKey,
        // Another program holds the key.
        HeldElsewhere,
    };

    explicit GlobalHotKey(QObject* parent = nullptr);
    ~GlobalHotKey() override;

    Grab grab(const summonkey::KeyChord& chord);
    // Lets go of the key; also done when the object goes.
    void release();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    // Queued after the key's event has been handled, so that the window
    // system knows of the key press when the palette asks for the focus.
    void pressed();

private:
    struct Platform;
    std::unique_ptr<Platform> d;
};

} // namespace tvk
