#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace tvk::runcall {

// The Python text by which a host command runs an item:
//   import _tarvisk; _tarvisk.run('<preset>', '<item>')  # kept by tarvisk
// with the names as Python literals, so that any text survives. The comment
// tells a reader of the host's command editor where it comes from. Requires
// the interpreter lock.
QString text(const QString& preset, const QString& item);

// (preset, item) of a text of exactly that shape; nothing for any other text
// (a command written by someone else). Requires the interpreter lock.
std::optional<std::pair<QString, QString>> parse(const QString& text);

} // namespace tvk::runcall
