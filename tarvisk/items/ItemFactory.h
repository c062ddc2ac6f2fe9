#pragma once

#include "ItemRecord.h"
#include "tarvisk_export.h"

#include <QPixmap>
#include <QString>
#include <QStringList>

#include <memory>

class QStandardItem;

namespace tvk {

class PictureService;

// Builds item rows.
namespace itemfactory {

// A new item holding the record under the item roles. Its icon picture is
// looked up from the icon path by `pictures` when first asked for.
TARVISK_EXPORT QStandardItem* create(const ItemRecord& record, std::shared_ptr<PictureService> pictures);

// The seven stored fields of an item.
TARVISK_EXPORT ItemRecord recordOf(const QStandardItem* item);

// Writes a record into an existing item, in the edit order. An item built by
// `create` shows the picture of its new icon path (`icon` is that picture);
// any other item stores `icon`.
TARVISK_EXPORT void update(QStandardItem* item, const ItemRecord& record, const QPixmap& icon);

// The picture the item editor shows for a launcher or program outside
// Windows (".desktop", an executable without extension): its own icon, else
// the "unknown-document" image. Null for any other file.
TARVISK_EXPORT QPixmap platformProgramIcon(const QString& path, const QString& unknownImagePath);

// The languages offered in a host mode, in their fixed order.
TARVISK_EXPORT QStringList languagesFor(const QString& mode);

} // namespace itemfactory
} // namespace tvk
