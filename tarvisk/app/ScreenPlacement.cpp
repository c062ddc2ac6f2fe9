#include "app/ScreenPlacement.h"

#include <algorithm>

namespace tvk::screenplacement {

QRect placed(const QRect& frame, const QRect& available)
{
    if (available.isEmpty() || available.contains(frame))
        return frame;
    QRect result(QPoint(), frame.size().boundedTo(available.size()));
    result.moveCenter(available.center());
    // The centre of an odd size may round one pixel out.
    result.moveLeft(std::clamp(result.left(), available.left(), available.right() - result.width() + 1));
    result.moveTop(std::clamp(result.top(), available.top(), available.bottom() - result.height() + 1));
    return result;
}

} // namespace tvk::screenplacement
