/*
 * Converts between an ItemRecord and an item row: create and update write the seven fields under
 * their roles, and recordOf reads them back. Both writers set the icon path first and share
 * storeFields for the rest. Two helpers pick the picture of a platform program and the languages
 * of a host mode.
 */
#include "items/ItemFactory.h"

#include "PictureFile.h"
#include "items/FileKinds.h"
#include "items/IconItem.h"
#include "items/PlatformProgramIcon.h"
#include "roles.h"

#include <QStandardItem>

namespace tvk::itemfactory {

namespace {

// The fields after the icon path and the icon, in the edit order.
void storeFields(QStandardItem* item, const ItemRecord& record)
{
    item->setData(record.name, roles::name_role);
    item->setData(record.description, roles::description_role);
    item->setData(record.language, roles::language_role);
    item->setData(record.program_type, roles::program_type_role);
    item->setData(record.program_path, roles::program_path_role);
    item->setData(record.program_code, roles::program_code_role);
}

} // namespace

QStandardItem* create(const ItemRecord& record, std::shared_ptr<PictureService> pictures)
{
    // No text: the icon holds the display slot, and is looked up, not stored.
    auto* item = new IconItem(std::move(pictures));
    item->setData(record.icon_path, roles::icon_path_role);
    storeFields(item, record);
    item->setToolTip(record.name);
    return item;
}

ItemRecord recordOf(const QStandardItem* item)
{
    // A role that was never set gives an invalid variant, which becomes an empty string.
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
    // The path goes in before the icon role is touched: that write notifies the views, and an
    // IconItem then looks its picture up by this path.
    item->setData(record.icon_path, roles::icon_path_role);
    // An invalid value under the icon role makes IconItem::data fall through to the lookup; the
    // icon argument is not used for such an item.
    if (item->type() == IconItem::Type)
        item->setData(QVariant(), roles::icon_role); // follows the icon path again
    else
        item->setData(icon, roles::icon_role);
    storeFields(item, record);
}

QPixmap platformProgramIcon(const QString& path, const QString& unknownImagePath)
{
    // Launchers and programs outside Windows are no images; show their icon.
    if (!filekinds::isPlatformProgram(path))
        return {};
    const QPixmap program = platformprogramicon::iconOf(path);
    if (!program.isNull())
        return program;
    return unknownImagePath.isEmpty() ? QPixmap() : picturefile::load(unknownImagePath);
}

QStringList languagesFor(const QString& mode)
{
    // The comparison is exact and case-sensitive: "Maya" matches neither mode and gets the last
    // list.
    if (mode == QLatin1String("maya"))
        return {QStringLiteral("MEL"), QStringLiteral("python")};
    if (mode == QLatin1String("3dsmax"))
        return {QStringLiteral("MaxScript"), QStringLiteral("python")};
    return {QStringLiteral("bat"), QStringLiteral("exe"), QStringLiteral("python")};
}

} // namespace tvk::itemfactory
