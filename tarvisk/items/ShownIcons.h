#pragma once

#include "tarvisk_export.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QListView;
class QRect;

namespace tvk {

class PictureService;

// Keeps the item list's pictures coming: tells the picture service the size
// the list draws them at (which follows the screen's pixel ratio), has the
// pictures of the rows just outside the visible ones decoded ahead, and
// repaints the list when pictures arrive.
class TARVISK_EXPORT ShownIcons : public QObject {
    Q_OBJECT
public:
    // `side`: the side of the square the delegate draws a picture into, in
    // logical pixels.
    ShownIcons(QListView& list, std::shared_ptr<PictureService> pictures, int side);
    ~ShownIcons() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The rows prepared around the visible ones, in screens above and below.
    static constexpr int screensAhead = 1;

private:
    void followPixelRatio();
    void prepareAround();
    int firstRowWhere(const std::function<bool(const QRect&)>& beyond) const;
    int firstRowReaching(int y) const;
    int lastRowStartingBefore(int y) const;

    QPointer<QListView> m_list;
    std::shared_ptr<PictureService> m_pictures;
    int m_side;
    bool m_preparing = false;
};

} // namespace tvk
