/*
 * Answers the icon, display and icon-ready roles with a picture that the shared service finds by
 * icon path, unless one is stored under the icon role; other roles go to the standard item.
 */
#include "items/IconItem.h"

#include "items/PictureService.h"
#include "roles.h"

#include <QPixmap>

namespace tvk {

IconItem::IconItem(std::shared_ptr<PictureService> pictures)
    : m_pictures(std::move(pictures))
{
}

QString IconItem::iconPath() const
{
    return QStandardItem::data(roles::icon_path_role).toString();
}

QVariant IconItem::data(int role) const
{
    const bool pictureRole = role == roles::icon_role || role == Qt::DisplayRole || role == roles::icon_ready_role;
    if (!pictureRole)
        return QStandardItem::data(role);
    // Set explicitly: kept as a standard item keeps it.
    const QVariant stored = QStandardItem::data(roles::icon_role);
    if (stored.isValid())
        return stored;
    if (!m_pictures)
        return QVariant::fromValue(QPixmap());
    if (role == roles::icon_role)
        return QVariant::fromValue(m_pictures->picture(iconPath()));
    if (role == roles::icon_ready_role)
        return QVariant::fromValue(m_pictures->pictureToDraw(iconPath()));
    return QVariant::fromValue(m_pictures->pictureAtHand(iconPath()));
}

void IconItem::multiData(QModelRoleDataSpan roleDataSpan) const
{
    // The standard item's version reads its stored values directly, so without this override a
    // view that fetches roles in bulk would miss the looked-up pictures.
    for (QModelRoleData& roleData : roleDataSpan)
        roleData.setData(data(roleData.role()));
}

QStandardItem* IconItem::clone() const
{
    return new IconItem(*this);
}

int IconItem::type() const
{
    return Type;
}

} // namespace tvk
