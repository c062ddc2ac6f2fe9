/*
 * Grabs one key on the X11 root window and turns its presses into the pressed signal. grab
 * translates the chord into a keycode and modifier mask, takes a passive grab for each lock
 * variant and installs the object as a native event filter. nativeEventFilter compares incoming
 * key events with the values kept in Platform, and release undoes the grabs and the filter.
 */
#include "app/GlobalHotKey.h"

#include <QGuiApplication>
#include <QMetaObject>

#include <xcb/xcb.h>

#include <cstdlib>

namespace tvk {

struct GlobalHotKey::Platform {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_keycode_t keycode = 0;
    std::uint16_t mask = 0;
    bool grabbed = false;
    bool down = false;

    // The first keycode that gives `keysym` without Shift or with it.
    xcb_keycode_t keycodeOf(std::uint32_t keysym) const
    {
        const xcb_setup_t* setup = xcb_get_setup(connection);
        // Both ends count: keycodes 8 to 255 give 248, which still fits the uint8_t below.
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, std::uint8_t(count)), nullptr);
        if (!mapping)
            return 0;
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
        const int perKeycode = mapping->keysyms_per_keycode;
        xcb_keycode_t found = 0;
        // The whole unshifted column is searched before the Shift column, so a key that gives the
        // keysym without Shift wins.
        for (int column = 0; column < std::min(perKeycode, 2) && !found; ++column) {
            for (int code = 0; code < count; ++code) {
                // The table is flat, with perKeycode entries for each code: at 7 per keycode, code
                // 2 in column 1 is entry 15.
                if (keysyms[code * perKeycode + column] == keysym) {
                    found = xcb_keycode_t(setup->min_keycode + code);
                    break;
                }
            }
        }
        std::free(mapping);
        return found;
    }

    void ungrab(const QList<std::uint16_t>& masks)
    {
        for (std::uint16_t variant : masks)
            xcb_ungrab_key(connection, keycode, root, variant);
        // xcb only buffers requests; the flush sends the ungrabs now.
        xcb_flush(connection);
    }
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
    // Has to run before keycode and mask are overwritten, since ungrabbing needs the old values.
    release();
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")))
        return Grab::NoGlobalKeys;
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (platform != QLatin1String("xcb") || !x11 || !x11->connection())
        return Grab::NoKeyboard;
    d->connection = x11->connection();
    d->root = xcb_setup_roots_iterator(xcb_get_setup(d->connection)).data->root;

    const std::optional<std::uint32_t> keysym = summonkey::x11Keysym(chord.key);
    d->keycode = keysym ? d->keycodeOf(*keysym) : 0;
    // X keycodes start at 8, so 0 can stand both for a key without a keysym and for a keysym
    // missing from the keyboard mapping.
    if (!d->keycode)
        return Grab::UnknownKey;
    d->mask = summonkey::x11Modifiers(chord.modifiers);

    // Each lock state is a grab of its own; all or none.
    const QList<std::uint16_t> variants = summonkey::x11LockVariants(d->mask);
    QList<std::uint16_t> done;
    for (std::uint16_t variant : variants) {
        xcb_generic_error_t* error = xcb_request_check(
            // Not owner_events: the key comes to the root window also while
            // the palette itself has the focus, so it can hide it again.
            d->connection, xcb_grab_key_checked(d->connection, 0, d->root, variant, d->keycode,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        if (error) {
            std::free(error);
            // grabbed is still false here, so release would not give these variants back.
            d->ungrab(done);
            return Grab::HeldElsewhere;
        }
        done.append(variant);
    }
    d->grabbed = true;
    qApp->installNativeEventFilter(this);
    return Grab::Grabbed;
}

void GlobalHotKey::release()
{
    if (!d->grabbed)
        return;
    if (qApp)
        qApp->removeNativeEventFilter(this);
    d->ungrab(summonkey::x11LockVariants(d->mask));
    d->grabbed = false;
}

bool GlobalHotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!d->grabbed || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client; the type is in the lower seven.
    const std::uint8_t type = event->response_type & ~0x80;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    if (key->detail != d->keycode || key->event != d->root)
        return false;
    // Handled before the modifiers are compared: when Ctrl is let go before the key, the release
    // no longer matches the mask, and down would stay set.
    if (type == XCB_KEY_RELEASE) {
        d->down = false;
        return false;
    }
    if ((key->state & ~summonkey::x11LockMask()) != d->mask || d->down)
        return false;
    d->down = true;
    // Not filtered: Qt notes the press's time, which the palette's request
    // for the focus then carries.
    QMetaObject::invokeMethod(this, &GlobalHotKey::pressed, Qt::QueuedConnection);
    return false;
}

} // namespace tvk
