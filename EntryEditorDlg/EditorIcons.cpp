/*
 * Turns the icon path stored in an item into the picture shown for it. resolve() makes a dotted
 * path absolute, shownPath() puts the stock image in place of a path without a file, and
 * pictureOf() loads the path that shownPath() returned. A path without a leading "." passes
 * through both resolve() overloads unchanged.
 */
#include "EditorIcons.h"

#include "EditorHost.h"
#include "Paths.h"
#include "PictureFile.h"
#include "tarviskutil.h"


namespace tvk::editoricons {

namespace {

QString unknownDocument(const EditorHost& host)
{
    return host.getImgPath(QStringLiteral("unknown-document"));
}

QPixmap loadImage(const QString& path)
{
    return path.isEmpty() ? QPixmap() : picturefile::load(path);
}

} // namespace

QString resolve(const QString& iconPath, const QString& presetFolder)
{
    if (!iconPath.startsWith(QLatin1Char('.')))
        return iconPath;
    QString rest = iconPath.mid(1);
#ifndef Q_OS_WIN
    // A preset written on Windows stores ".\name.png".
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    // The folder ends without a separator, so the one after the dot joins them: "./a.png" in
    // "/presets" gives "/presets/a.png".
    return presetFolder + rest;
}

QString resolve(const QString& iconPath, const EditorHost& host)
{
    if (!iconPath.startsWith(QLatin1Char('.')))
        return iconPath;
    const QStringList folders = host.iconFolders();
    for (const QString& folder : folders) {
        const QString path = resolve(iconPath, folder);
        if (picturefile::present(path))
            return path;
    }
    // No folder holds the file: name its place in the first one, or in the preset folder if the
    // host lists none.
    return resolve(iconPath, folders.value(0, host.getPresetPath()));
}

QString shownPath(const QString& iconPath, const EditorHost& host)
{
    const QString path = resolve(iconPath, host);
    // A FIFO or a device shows as missing; a folder as a null picture.
    if (!picturefile::present(path))
        return unknownDocument(host);
    return path;
}

QPixmap pictureOf(const QString& path, const EditorHost& host)
{
    if (!paths::isProgramExtension(paths::extension(path))) {
        const QPixmap picture = loadImage(path);
        if (!picture.isNull())
            return picture;
        // Not loadable as an image: ask the host, and hand back the null picture if it has nothing
        // either.
        const QPixmap program = host.programIcon(path);
        return program.isNull() ? picture : program;
    }
    const QPixmap program = tarviskutil::extractExeIcon(path);
    return program.isNull() ? loadImage(unknownDocument(host)) : program;
}

} // namespace tvk::editoricons
