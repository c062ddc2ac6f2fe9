#pragma once

#include "tarvisk_export.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class QLocalSocket;

namespace tvk::instanceplatform {

// Where this user's palettes listen, and who may reach them; the halves for
// Unix (a socket in the user's runtime folder) and Windows (a named pipe
// whose access list names only the user) differ.

// The folder that holds this user's sockets, made if need be: the runtime
// folder ($XDG_RUNTIME_DIR, else Qt's private fallback), accepted only when
// it belongs to this user and nobody else may enter it. Empty on Windows,
// where pipe names are no paths. Sets `problem` and returns nothing when the
// folder is unsafe or cannot be had.
TARVISK_EXPORT std::optional<QString> privateFolder(QString& problem);

// A text that tells this user from every other on the machine (the user id,
// or the account's security identifier on Windows).
TARVISK_EXPORT QString userKey();

// Whether the process at the other end of a connected socket runs as this
// user; false when that cannot be told.
TARVISK_EXPORT bool peerIsSameUser(const QLocalSocket& socket);

// Lets the palette at the other end of `socket` take the foreground when it
// shows itself (a second start may pass on the right it has); nothing to do
// where the desktop has no such rule.
TARVISK_EXPORT void allowPeerForeground(const QLocalSocket& socket);

} // namespace tvk::instanceplatform
