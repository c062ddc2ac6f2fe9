#include "app/GlobalHotKey.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <windows.h>

namespace tvk {

namespace {

// Hot keys of an application take ids below 0xC000.
constexpr int hotKeyId = 0x7a01;
// A held key does not send WM_HOTKEY again (Windows 7 and later).
constexpr unsigned noRepeat = 0x4000;

} // namespace

struct GlobalHotKey::Platform {
    bool registered = false;
};

GlobalHotKey::GlobalHotKey(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Platform>())
{
}

GlobalHotKey::~GlobalHotKey()
{
    release();
}

GlobalHotKey::Grab GlobalHotKey::grab(const summonkey::KeyChord& chord)
{
    release();
    const std::optional<unsigned> virtualKey = summonkey::windowsVirtualKey(chord.key);
    if (!virtualKey)
        return Grab::UnknownKey;
    // For the thread, not a window: WM_HOTKEY comes through the thread's
    // message queue, where the event dispatcher shows it to native filters.
    if (!::RegisterHotKey(nullptr, hotKeyId, summonkey::windowsModifiers(chord.modifiers) | noRepeat, *virtualKey))
        return Grab::HeldElsewhere;
    d->registered = true;
    QCoreApplication::instance()->installNativeEventFilter(this);
    return Grab::Grabbed;
}

void GlobalHotKey::release()
{
    if (!d->registered)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    ::UnregisterHotKey(nullptr, hotKeyId);
    d->registered = false;
}

bool GlobalHotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!d->registered || (eventType != "windows_dispatcher_MSG" && eventType != "windows_generic_MSG"))
        return false;
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message != WM_HOTKEY || msg->wParam != WPARAM(hotKeyId))
        return false;
    QMetaObject::invokeMethod(this, &GlobalHotKey::pressed, Qt::QueuedConnection);
    return true;
}

} // namespace tvk
