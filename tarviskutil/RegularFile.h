#pragma once

#include "tarviskutil_export.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

#include <functional>

namespace tvk::regularfile {

// Opens `path` for reading when it is, after following links, a regular
// file. Never blocks: a FIFO, a device, a socket or a folder is refused, also
// one swapped in between a check and the open. False, with the reason in
// `error`, when the file is refused or cannot be opened.
TARVISKUTIL_EXPORT bool open(QFile& file, const QString& path, QString* error = nullptr);

class PieceReader;

// Reads `path` with `pass` until one pass has seen one whole version of the
// file. Files on shared storage may be rewritten in place by another program
// or machine while they are read: a file that changes during a pass is read
// again by a new pass, and after a few tries refused. `pass` reads the file
// to its end and returns true, or stops and returns false with the reason
// in `error`, which ends the reading unless the file changed meanwhile.
// False, with the reason in `error`, when the file is refused, cannot be
// read or does not hold still. `modified`, when given, receives the
// modification time of the version read.
TARVISKUTIL_EXPORT bool readVersion(const QString& path, const std::function<bool(PieceReader&, QString*)>& pass,
                                    QString* error, QDateTime* modified = nullptr);

// The whole content of a regular file, as one consistent version. Files on
// shared storage may be rewritten in place by another program or machine
// while they are read: a file that changes during the read is read again,
// and after a few tries refused. False, with the reason in `error`, when the
// file is refused, cannot be read or does not hold still. `modified`, when
// given, receives the modification time of the version read.
TARVISKUTIL_EXPORT bool readAll(const QString& path, QByteArray* data, QString* error,
                                QDateTime* modified = nullptr);

} // namespace tvk::regularfile
