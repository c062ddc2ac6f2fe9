#include "items/PlatformProgramIcon.h"

#include "Paths.h"
#include "PictureFile.h"
#include "RegularFile.h"
#include "common/DesktopEntry.h"

#include <QFile>
#include <QFileInfo>
#include <QIcon>

namespace tvk::platformprogramicon {

namespace {

constexpr int ICON_SIZE = 32;
// Launchers are a few lines; a larger file is not read whole.
constexpr qint64 MAX_DESKTOP_FILE = 256 * 1024;

QPixmap pixmapOf(const QIcon& icon)
{
    return icon.isNull() ? QPixmap() : icon.pixmap(ICON_SIZE, ICON_SIZE);
}

QPixmap namedIcon(const QString& name)
{
    if (name.isEmpty())
        return {};
    if (QFileInfo(name).isAbsolute())
        return pixmapOf(QIcon(picturefile::load(name)));
    QPixmap picture = pixmapOf(QIcon::fromTheme(name));
    // Some launchers name the icon file with its extension.
    if (picture.isNull() && !paths::extension(name).isEmpty())
        picture = pixmapOf(QIcon::fromTheme(paths::withoutExtension(name)));
    return picture;
}

} // namespace

QString desktopEntryIcon(const QString& path)
{
    // A FIFO named like a launcher must not block the preset that shows it.
    QFile file;
    if (!regularfile::open(file, path))
        return {};
    // Read as the launcher is started: its values unescaped ("\s" a space).
    return DesktopEntry::parse(file.read(MAX_DESKTOP_FILE), path).value(QStringLiteral("Icon"));
}

QPixmap iconOf(const QString& path)
{
    if (paths::extension(path) == QLatin1String(".desktop")) {
        const QPixmap own = namedIcon(desktopEntryIcon(path));
        if (!own.isNull())
            return own;
    }
    return pixmapOf(QIcon::fromTheme(QStringLiteral("application-x-executable")));
}

} // namespace tvk::platformprogramicon
