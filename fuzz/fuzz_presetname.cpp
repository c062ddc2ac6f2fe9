// Save As names, as typed: a name that is taken saves a file inside the
// preset folder that the preset list shows under exactly that name; any
// other name is refused before anything is written.

#include "FuzzSupport.h"
#include "presets/PresetFile.h"
#include "presets/PresetFolder.h"

#include <QDir>

#include <cstddef>
#include <cstdint>

using namespace fuzzsupport;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The bytes as typed (UTF-8), and as UTF-16 units, as pasted text may
    // hold them (lone surrogates too).
    const QString names[] = {QString::fromUtf8(bytes),
                             QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2)};
    for (const QString& name : names) {
        if (!tvk::presetfolder::comesBackAsTyped(name))
            continue;
        const QString folder = scratch() + QStringLiteral("/presets");
        QDir(folder).removeRecursively();
        require(QDir().mkpath(folder), "the scratch folder exists");
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".tvk");
        try {
            tvk::presetfile::write(path, QList<tvk::ItemRecord>());
        } catch (const tvk::PresetFileError& error) {
            // A name longer than the file system allows: refused by the
            // save, which says so.
            require(QString::fromUtf8(error.what()).contains(QStringLiteral("File name too long")),
                    "a taken name saves, or fails only for its length", QString::fromUtf8(error.what()));
            continue;
        }
        const QStringList listed = tvk::presetfolder::presetNames(folder);
        require(listed == QStringList{QString(), name}, "the preset list shows the saved preset as it was typed",
                listed.join(QLatin1Char('|')));
    }
    return 0;
}
