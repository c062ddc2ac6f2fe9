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
    // The icon path of a dropped file: the program itself, a picture of the
    // same name beside the file, else the stock image.
    QString iconPathFor(const QString& path, const QString& language) const;

    tarvisk& m_window;
};

} // namespace tvk
