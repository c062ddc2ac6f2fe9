#pragma once

// What every fuzz target shares: Qt set up once, a scratch folder of the
// process's own, and a way to stop on a broken promise with the input that
// broke it (libFuzzer then saves it as a crash).

#include "ItemRecord.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace fuzzsupport {

inline void startQt()
{
    static int argc = 1;
    static char name[] = "tarvisk-fuzz";
    static char* argv[] = {name, nullptr};
    // Qt's own messages (a warning about an odd file) are no findings.
    qputenv("QT_LOGGING_RULES", "*=false");
    static QCoreApplication app(argc, argv);
}

// A folder for the files a target writes, removed at exit: in memory where
// the system has such a folder, since a disk's file system may write a
// rewritten file out at once, which slows each run down a hundredfold.
inline QString scratch()
{
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
            return std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/tarvisk-fuzz-XXXXXX"));
        return std::make_unique<QTemporaryDir>();
    }();
    return dir->path();
}

// Written as a new file: one truncated and written again may be flushed to
// the disk when it is closed.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

// A promise of the code under test that the input broke.
[[noreturn]] inline void broken(const char* promise, const QString& detail = QString())
{
    std::fprintf(stderr, "fuzz: broken promise: %s\n%s\n", promise, qPrintable(detail));
    std::abort();
}

inline void require(bool kept, const char* promise, const QString& detail = QString())
{
    if (!kept)
        broken(promise, detail);
}

// Where two lists of items first differ, for the report of a broken promise.
inline QString difference(const QList<tvk::ItemRecord>& a, const QList<tvk::ItemRecord>& b)
{
    if (a.size() != b.size())
        return QStringLiteral("%1 items against %2").arg(a.size()).arg(b.size());
    const auto shown = [](const QString& text) {
        if (text.isNull())
            return QStringLiteral("null");
        return QStringLiteral("\"%1\" (%2 UTF-16 units)").arg(text).arg(text.size());
    };
    for (qsizetype i = 0; i < a.size(); ++i) {
        const std::pair<const char*, QString tvk::ItemRecord::*> fields[] = {
            {"name", &tvk::ItemRecord::name},           {"icon_path", &tvk::ItemRecord::icon_path},
            {"description", &tvk::ItemRecord::description}, {"language", &tvk::ItemRecord::language},
            {"program_type", &tvk::ItemRecord::program_type}, {"program_path", &tvk::ItemRecord::program_path},
            {"program_code", &tvk::ItemRecord::program_code}};
        for (const auto& [key, field] : fields) {
            if (a[i].*field != b[i].*field || (a[i].*field).isNull() != (b[i].*field).isNull())
                return QStringLiteral("item %1, %2: %3 against %4")
                    .arg(i + 1)
                    .arg(QLatin1String(key), shown(a[i].*field), shown(b[i].*field));
        }
    }
    return QStringLiteral("no difference");
}

} // namespace fuzzsupport
