#pragma once

#include "DroppedData.h"
#include "tarvisk_export.h"

#include <QString>

namespace tvk {

class tarvisk;

// Turns what was dropped on the item list into items.
class TARVISK_EXPORT DropIntake {
public:
    explicit DropIntake(tarvisk& window);
    void itemDropped(const DroppedData& items);
    void _drop_file(const QString& path);
    void _drop_code(const QString& code);

private:
    tarvisk& m_window;
};

} // namespace tvk
