#pragma once

#include "tarvisk_export.h"

#include <QStandardItem>

#include <memory>

namespace tvk {

class PictureService;

// An item row whose icon picture is not stored but looked up from its icon
// path when asked for, so that building a preset's items reads no picture
// file and the pictures are kept only as long as the bounded cache keeps
// them. Under the icon role it gives the picture at once (decoding it when
// needed); under the display role, which shares that slot in a standard item,
// only a picture at hand, since views scan that role across every row (a
// keyboard search); under `icon_ready_role`, the picture for drawing, null
// while it is decoded. A picture set explicitly under the icon role is kept
// and given instead, as by any standard item.
class TARVISK_EXPORT IconItem : public QStandardItem {
public:
    explicit IconItem(std::shared_ptr<PictureService> pictures);

    QVariant data(int role) const override;
    void multiData(QModelRoleDataSpan roleDataSpan) const override;
    QStandardItem* clone() const override;
    int type() const override;

    static constexpr int Type = QStandardItem::UserType + 1;

private:
    IconItem(const IconItem& other) = default;

    QString iconPath() const;

    std::shared_ptr<PictureService> m_pictures;
};

} // namespace tvk
