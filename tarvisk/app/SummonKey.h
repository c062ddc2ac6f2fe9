#pragma once

#include "tarvisk_export.h"

#include <QList>
#include <QString>
#include <Qt>

#include <cstdint>
#include <optional>

namespace tvk::summonkey {

// One key with its modifiers, as the summon key is set.
struct KeyChord {
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    bool operator==(const KeyChord& other) const { return key == other.key && modifiers == other.modifiers; }
};

// The key of a "summonKey" text in Qt's portable form ("Ctrl+Alt+Space",
// "Meta+F12"): exactly one key, not a modifier alone. Nothing for an empty
// text or anything else.
TARVISK_EXPORT std::optional<KeyChord> parse(const QString& text);

// The same key as the platforms name it; nothing for a key that the table
// does not know.

// X11: the key's keysym, and the modifier mask of its modifiers.
TARVISK_EXPORT std::optional<std::uint32_t> x11Keysym(Qt::Key key);
TARVISK_EXPORT std::uint16_t x11Modifiers(Qt::KeyboardModifiers modifiers);
// Every mask a press of the key can arrive with: the key's own modifiers
// with each combination of the lock modifiers (Caps Lock, Num Lock), so
// that the key works whichever lock is on. The first is the mask itself.
TARVISK_EXPORT QList<std::uint16_t> x11LockVariants(std::uint16_t mask);
// The lock modifiers that x11LockVariants adds.
TARVISK_EXPORT std::uint16_t x11LockMask();

// Windows: the virtual-key code and the MOD_* flags for RegisterHotKey.
TARVISK_EXPORT std::optional<unsigned> windowsVirtualKey(Qt::Key key);
TARVISK_EXPORT unsigned windowsModifiers(Qt::KeyboardModifiers modifiers);

} // namespace tvk::summonkey
