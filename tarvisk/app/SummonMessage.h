#pragma once

#include "tarvisk_export.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tvk::summonmessage {

// What a second start may say to the running palette: "show" and the preset
// root it was started for, nothing else. The palette runs nothing that a
// message names: a message can only bring it to the front.

// The longest message a palette reads; anything longer is dropped unread.
constexpr int maxSize = 8192;

// The message asking the palette of `presetRoot` to show itself.
TARVISK_EXPORT QByteArray show(const QString& presetRoot);

// The preset root of a complete, well-formed "show" message; nothing for
// anything else (too long, another verb, not UTF-8, control characters, a
// missing or extra line).
TARVISK_EXPORT std::optional<QString> presetRootOf(const QByteArray& message);

// Whether `received` (read so far) can still become a message: false once it
// is longer than any message or holds more than one.
TARVISK_EXPORT bool mayGrow(const QByteArray& received);
// Whether `received` ends a message (its last line is complete).
TARVISK_EXPORT bool isComplete(const QByteArray& received);

// The palette's answer once it has shown itself.
TARVISK_EXPORT QByteArray shownAnswer();

} // namespace tvk::summonmessage
