/*
 * Builds names for saved clipboard icons and shortens paths inside the preset folder, working on
 * text alone without touching the disk.
 */
#include "IconFiles.h"

namespace tvk::iconfiles {

namespace {

bool forbiddenInFileName(QChar c)
{
    static const QString reserved = QStringLiteral("\\/:*?\"<>|");
    return c.unicode() < 0x20 || c.unicode() == 0x7f || reserved.contains(c);
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

} // namespace

QString safeFileNamePart(const QString& text)
{
    QString safe = text;
    for (QChar& c : safe) {
        if (forbiddenInFileName(c))
            c = QLatin1Char('_');
    }
    return safe;
}

QString clipboardIconFileName(const QString& itemName, const QDateTime& when)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside an item name stays as
    // typed.
    return QStringLiteral("%1-%2.png")
        .arg(safeFileNamePart(itemName), when.toLocalTime().toString(QStringLiteral("yyyyMMddHHmmss")));
}

QString numberedFileName(const QString& fileName, int n)
{
    if (n <= 1)
        return fileName;
    // "a.png" with n 2 gives "a-2.png". A dot in first place starts no extension: ".png" gives
    // ".png-2".
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const qsizetype at = dot > 0 ? dot : fileName.size();
    return fileName.left(at) + QStringLiteral("-%1").arg(n) + fileName.mid(at);
}

QString relativeToPresetFolder(const QString& iconPath, const QString& presetFolder)
{
    // Only a path that continues with a separator lies inside the folder: a
    // sibling such as "<folder>2" must stay absolute.
    if (presetFolder.isEmpty() || iconPath.size() <= presetFolder.size() || !iconPath.startsWith(presetFolder)
        || !isSeparator(iconPath.at(presetFolder.size())))
        return iconPath;
    // The separator stays after the dot, which editoricons::resolve() needs to rebuild the path.
    return QLatin1Char('.') + iconPath.mid(presetFolder.size());
}

} // namespace tvk::iconfiles
