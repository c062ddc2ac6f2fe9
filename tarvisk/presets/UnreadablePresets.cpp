/*
 * Remembers which presets failed to read and why, and tells the user about each failure. failed()
 * stores the problem with the file's stamp and posts a notice, problemOf() answers from that
 * table, and forget() clears it after a successful read. All failures share one notice key.
 */
#include "presets/UnreadablePresets.h"

#include "common/FailureReport.h"
#include "notices/NoticeBoard.h"
#include "presets/PresetFile.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace tvk {

UnreadablePresets::UnreadablePresets(NoticeBoard& notices)
    : m_notices(notices)
{
}

QString UnreadablePresets::noticeKey()
{
    return QStringLiteral("unreadable preset");
}

QString UnreadablePresets::keyOf(int layer, const QString& name)
{
    // Layer 2 and name "walk" give "2/walk", so presets of the same name in different layers keep
    // separate entries. The number holds no slash, so two different pairs cannot give the same
    // key.
    return QString::number(layer) + QLatin1Char('/') + name;
}

void UnreadablePresets::failed(const QString& name, int layer, const QString& file, const PresetFileError& error)
{
    const QString reason = error.reason().isEmpty() ? QString::fromStdString(error.what()) : error.reason();
    const QString problem =
        error.line() > 0 ? QStringLiteral("line %1: %2").arg(error.line()).arg(reason) : reason;
    // A second failure of the same preset replaces the first, with a fresh stamp.
    m_failures.insert(keyOf(layer, name), {file, FileStamp::of(file), problem});
    writeErrorOutput(QStringLiteral("tarvisk: %1\n").arg(QString::fromStdString(error.what())));

    Notice notice;
    notice.text = QStringLiteral("Cannot read preset \"%1\": %2").arg(name, problem);
    notice.details = QStringLiteral("%1\nNo preset is open. Correct or replace the file, then choose the preset "
                                    "again.")
                         .arg(QDir::toNativeSeparators(file));
    const QString folder = QFileInfo(file).absolutePath();
    notice.actions.append({QStringLiteral("Open Folder"), [folder] {
                               if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
                                   writeErrorOutput(QStringLiteral("tarvisk: cannot open \"%1\"\n")
                                                        .arg(QDir::toNativeSeparators(folder)));
                           }});
    notice.key = noticeKey();
    notice.kind = NoticeKind::Failure;
    m_notices.post(notice);
}

bool UnreadablePresets::forget(const QString& file)
{
    bool told = false;
    for (auto it = m_failures.begin(); it != m_failures.end();) {
        // QFileInfo matches different spellings of one file's path, and the plain comparison
        // matches paths that are equal as text.
        if (QFileInfo(it->file) == QFileInfo(file) || it->file == file) {
            told = true;
            // erase() gives the next entry, so the iterator is not advanced again here.
            it = m_failures.erase(it);
        } else {
            ++it;
        }
    }
    if (told)
        m_notices.dismissKey(noticeKey());
    return told;
}

QString UnreadablePresets::problemOf(int layer, const QString& name) const
{
    const auto found = m_failures.constFind(keyOf(layer, name));
    // A changed stamp only hides the problem. The entry stays until forget() or a new failure of
    // the same preset.
    if (found == m_failures.constEnd() || FileStamp::of(found->file) != found->stamp)
        return QString();
    return found->problem;
}

} // namespace tvk
