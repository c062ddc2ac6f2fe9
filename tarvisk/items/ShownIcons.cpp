#include "items/ShownIcons.h"

#include "items/IconSource.h"
#include "items/PictureService.h"
#include "roles.h"

#include <QEvent>
#include <QListView>
#include <QTimer>

namespace tvk {

ShownIcons::ShownIcons(QListView& list, std::shared_ptr<PictureService> pictures, int side)
    : m_list(&list)
    , m_pictures(std::move(pictures))
    , m_side(side)
{
    list.viewport()->installEventFilter(this);
    connect(m_pictures.get(), &PictureService::picturesArrived, this, [this] {
        if (m_list)
            m_list->viewport()->update();
    });
    followPixelRatio();
}

ShownIcons::~ShownIcons()
{
    if (m_list)
        m_list->viewport()->removeEventFilter(this);
}

bool ShownIcons::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && m_list && watched == m_list->viewport()) {
        // Before the rows are drawn, so that they ask for pictures of the size
        // this screen needs.
        followPixelRatio();
        if (!m_preparing) {
            m_preparing = true;
            QTimer::singleShot(0, this, [this] {
                m_preparing = false;
                prepareAround();
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

void ShownIcons::followPixelRatio()
{
    if (!m_list)
        return;
    DrawnSize size;
    size.logical = QSize(m_side, m_side);
    size.devicePixelRatio = m_list->viewport()->devicePixelRatioF();
    m_pictures->setDrawnSize(size);
}

// Rows are laid out in their order, left to right and top to bottom, so the
// rows on any band of the view are one run that a search can find: the first
// row whose rectangle `beyond` accepts, every later one accepted too.
int ShownIcons::firstRowWhere(const std::function<bool(const QRect&)>& beyond) const
{
    const QAbstractItemModel* model = m_list->model();
    int low = 0;
    int high = model->rowCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (beyond(m_list->visualRect(model->index(middle, 0))))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

int ShownIcons::firstRowReaching(int y) const
{
    return firstRowWhere([y](const QRect& rect) { return rect.bottom() >= y; });
}

int ShownIcons::lastRowStartingBefore(int y) const
{
    return firstRowWhere([y](const QRect& rect) { return rect.top() > y; }) - 1;
}

void ShownIcons::prepareAround()
{
    if (!m_list || !m_list->model() || !m_list->isVisible())
        return;
    const QAbstractItemModel* model = m_list->model();
    const int height = m_list->viewport()->height();
    const int shownFirst = firstRowReaching(0);
    const int shownLast = lastRowStartingBefore(height - 1);
    // Bounded, should the rows ever stand out of their order (icon mode lets
    // them be moved).
    const int reach = 2 * (shownLast - shownFirst + 1) + 64;
    const int first = qMax(firstRowReaching(-screensAhead * height), shownFirst - reach);
    const int last = qMin(lastRowStartingBefore(height - 1 + screensAhead * height), shownLast + reach);
    // The latest request is decoded first: the rows farthest away go in first.
    for (int above = first, below = last; above < shownFirst || below > shownLast;) {
        if (below > shownLast)
            m_pictures->prepare(model->index(below--, 0).data(roles::icon_path_role).toString());
        if (above < shownFirst)
            m_pictures->prepare(model->index(above++, 0).data(roles::icon_path_role).toString());
    }
}

} // namespace tvk
