#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>

// The platform layer of ReplacingFile (ReplacingFile_unix/_win).
namespace tvk::replacingfile {

// Creates a file without a name in `folder` for writing, where the file
// system has such files; it gets a name only from linkUnnamed. False when it
// cannot be made, for whatever reason: a named file is made instead, and its
// failure says why. The permission bits are those of `model` when it exists,
// else the defaults for a new file.
bool createUnnamed(QFile& file, const QString& folder, const QString& model);
// Gives the file that createUnnamed made the name `path`, which must not
// exist yet.
bool linkUnnamed(QFile& file, const QString& path, QString* error);
// Creates `path`, which must not exist yet, for writing; the permission bits
// of `model` when it exists, else the defaults for a new file.
bool createNew(QFile& file, const QString& path, const QString& model, QString* error);
// The time of the last change of an open file, by the clock of the file
// system that holds it (a file server's clock may differ from this machine's).
QDateTime modificationTime(const QFile& file);
// Makes the written bytes durable before the file takes its place.
bool syncToDisk(QFile& file, QString* error);
// Puts `from` in the place of `to` in one step, replacing what is there.
bool replace(const QString& from, const QString& to, QString* error);
// The text of a system error number.
QString reasonOf(int errorNumber);

} // namespace tvk::replacingfile
