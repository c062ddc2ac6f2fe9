#include "items/PlatformProgramIcon.h"

#include "Paths.h"
#include "PictureFile.h"
#include "RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QStringList>

#include <optional>

namespace tvk::platformprogramicon {

namespace {

constexpr int ICON_SIZE = 32;
// Launchers are a few lines; a larger file is not read whole.
constexpr qint64 MAX_DESKTOP_FILE = 256 * 1024;

QPixmap pixmapOf(const QIcon& icon)
{
    return icon.isNull() ? QPixmap() : icon.pixmap(ICON_SIZE, ICON_SIZE);
}

// The value of "Icon=" on a line of the group, or nothing.
std::optional<QString> iconKeyValue(const QString& line)
{
    if (!line.startsWith(QLatin1String("Icon")))
        return std::nullopt;
    const QString rest = line.mid(4).trimmed();
    if (!rest.startsWith(QLatin1Char('=')))
        return std::nullopt;
    return rest.mid(1).trimmed();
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
    const QStringList lines = QString::fromUtf8(file.read(MAX_DESKTOP_FILE)).split(QLatin1Char('\n'));
    bool inEntry = false;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        if (const std::optional<QString> value = iconKeyValue(line))
            return *value;
    }
    return {};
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
