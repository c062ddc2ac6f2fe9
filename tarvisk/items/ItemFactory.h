#pragma once

#include "ItemRecord.h"
#include "tarvisk_export.h"

#include <QPixmap>
#include <QString>
#include <QStringList>

class QStandardItem;

namespace tvk {

class IconCache;

// Builds item rows and their pictures.
namespace itemfactory {

// A new standard item holding the record under the item roles, with the icon.
TARVISK_EXPORT QStandardItem* create(const ItemRecord& record, const QPixmap& icon);

// The seven stored fields of an item.
TARVISK_EXPORT ItemRecord recordOf(const QStandardItem* item);

// Writes a record and its icon into an existing item, in the edit order.
TARVISK_EXPORT void update(QStandardItem* item, const ItemRecord& record, const QPixmap& icon);

// The picture for an icon path: a program's shell icon for ".exe", ".com" and
// ".lnk"; otherwise the image, a leading "." standing for the preset folder;
// the "unknown-document" image when nothing is found.
TARVISK_EXPORT QPixmap iconFor(IconCache& cache, const QString& iconPath, const QString& presetFolder,
                               const QString& unknownImagePath);

// The picture for a file that is a launcher or program outside Windows
// (".desktop", an executable without extension): its own icon, else the
// "unknown-document" image. Null for any other file.
TARVISK_EXPORT QPixmap platformProgramIcon(IconCache& cache, const QString& path, const QString& unknownImagePath);

// Where a path beginning with "." lies: the preset folder followed by the rest.
// Separators of either platform in the rest are understood.
TARVISK_EXPORT QString resolveRelative(const QString& iconPath, const QString& presetFolder);

// The languages offered in a host mode, in their fixed order.
TARVISK_EXPORT QStringList languagesFor(const QString& mode);

} // namespace itemfactory
} // namespace tvk
