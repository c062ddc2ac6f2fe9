#pragma once

#include <QFile>
#include <QString>

// The platform layer of ReplacingFile (ReplacingFile_unix/_win).
namespace tvk::replacingfile {

// Creates `path`, which must not exist yet, for writing; the permission bits
// of `model` when it exists, else the defaults for a new file.
bool createNew(QFile& file, const QString& path, const QString& model, QString* error);
// Makes the written bytes durable before the file takes its place.
bool syncToDisk(QFile& file, QString* error);
// Puts `from` in the place of `to` in one step, replacing what is there.
bool replace(const QString& from, const QString& to, QString* error);
// The text of a system error number.
QString reasonOf(int errorNumber);

} // namespace tvk::replacingfile
