#pragma once

#include "DroppedData.h"
#include "tarvisk_export.h"

#include <QString>

namespace tvk {

class ItemCommands;
class PaletteContext;

// Turns what was dropped on the item list into items: a file at once, a
// text through the item editor.
class TARVISK_EXPORT DropIntake {
public:
    DropIntake(PaletteContext& context, ItemCommands& itemCommands);
    void itemDropped(const DroppedData& items);
    void dropFile(const QString& path);
    void dropCode(const QString& code);

private:
    // The icon path of a dropped file: the program itself, a picture of the
    // same name beside the file, else the stock image.
    QString iconPathFor(const QString& path, const QString& language) const;

    PaletteContext& m_context;
    ItemCommands& m_itemCommands;
};

} // namespace tvk
