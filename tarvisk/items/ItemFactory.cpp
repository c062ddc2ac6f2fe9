#include "ItemFactory.h"

#include "FileKinds.h"
#include "IconCache.h"
#include "Paths.h"
#include "PlatformProgramIcon.h"
#include "roles.h"

#include <QFileInfo>
#include <QStandardItem>

namespace tvk::itemfactory {

namespace {

void store(QStandardItem* item, const ItemRecord& record, const QPixmap& icon)
{
    item->setData(record.icon_path, roles::icon_path_role);
    item->setData(icon, roles::icon_role);
    item->setData(record.name, roles::name_role);
    item->setData(record.description, roles::description_role);
    item->setData(record.language, roles::language_role);
    item->setData(record.program_type, roles::program_type_role);
    item->setData(record.program_path, roles::program_path_role);
    item->setData(record.program_code, roles::program_code_role);
}

} // namespace

QStandardItem* create(const ItemRecord& record, const QPixmap& icon)
{
    auto* item = new QStandardItem(record.name);
    store(item, record, icon);
    item->setToolTip(record.name);
    return item;
}

ItemRecord recordOf(const QStandardItem* item)
{
    ItemRecord record;
    record.name = item->data(roles::name_role).toString();
    record.icon_path = item->data(roles::icon_path_role).toString();
    record.description = item->data(roles::description_role).toString();
    record.language = item->data(roles::language_role).toString();
    record.program_type = item->data(roles::program_type_role).toString();
    record.program_path = item->data(roles::program_path_role).toString();
    record.program_code = item->data(roles::program_code_role).toString();
    return record;
}

void update(QStandardItem* item, const ItemRecord& record, const QPixmap& icon)
{
    store(item, record, icon);
}

QString resolveRelative(const QString& iconPath, const QString& presetFolder)
{
    QString rest = iconPath.mid(1);
#ifndef Q_OS_WIN
    // A preset written on Windows stores ".\name.png".
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    return presetFolder + rest;
}

QPixmap iconFor(IconCache& cache, const QString& iconPath, const QString& presetFolder,
                const QString& unknownImagePath)
{
    if (paths::isProgramExtension(paths::extension(iconPath))) {
        const QPixmap program = cache.programIcon(iconPath);
        if (!program.isNull())
            return program;
        return unknownImagePath.isEmpty() ? QPixmap() : cache.image(unknownImagePath);
    }
    QString path = iconPath.startsWith(QLatin1Char('.')) ? resolveRelative(iconPath, presetFolder) : iconPath;
    // Only a regular file is a picture: a FIFO, a device or a folder shows
    // as a missing file does.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        path = unknownImagePath;
    const QPixmap picture = path.isEmpty() ? QPixmap() : cache.image(path);
    if (picture.isNull())
        return platformProgramIcon(cache, path, unknownImagePath);
    return picture;
}

QPixmap platformProgramIcon(IconCache& cache, const QString& path, const QString& unknownImagePath)
{
    // Launchers and programs outside Windows are no images; show their icon.
    if (!filekinds::isPlatformProgram(path))
        return {};
    const QPixmap program = platformprogramicon::iconOf(path);
    if (!program.isNull())
        return program;
    return unknownImagePath.isEmpty() ? QPixmap() : cache.image(unknownImagePath);
}

QStringList languagesFor(const QString& mode)
{
    if (mode == QLatin1String("maya"))
        return {QStringLiteral("MEL"), QStringLiteral("python")};
    if (mode == QLatin1String("3dsmax"))
        return {QStringLiteral("MaxScript"), QStringLiteral("python")};
    return {QStringLiteral("bat"), QStringLiteral("exe"), QStringLiteral("python")};
}

} // namespace tvk::itemfactory
