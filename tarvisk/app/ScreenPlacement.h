#pragma once

#include "tarvisk_export.h"

#include <QRect>

namespace tvk::screenplacement {

// Where a window whose frame is `frame` goes on a screen whose free area is
// `available`: where it is when it lies wholly inside, else centred there,
// and never larger than the area. Returns the new frame.
TARVISK_EXPORT QRect placed(const QRect& frame, const QRect& available);

} // namespace tvk::screenplacement
