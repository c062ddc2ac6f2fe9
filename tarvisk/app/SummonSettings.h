#pragma once

#include "tarvisk_export.h"

#include <QString>

#include <optional>

namespace tvk {

// Group "Summon" of "tarvisk.ini": how the standalone palette comes and
// goes.
struct TARVISK_EXPORT SummonSettings {
    // "summonKey": the global key that shows and hides the palette, in Qt's
    // portable key text ("Ctrl+Alt+Space", the default when absent); empty
    // turns it off.
    QString summonKey = defaultSummonKey();
    // "hideAfterRun": the palette hides once an item has started.
    bool hideAfterRun = false;
    // "closeToTray": with a system tray, closing the window hides it there.
    bool closeToTray = true;
    // "trayNoticeShown": the notice that the window went to the tray has
    // been shown once; it is not shown again.
    bool trayNoticeShown = false;

    static QString defaultSummonKey() { return QStringLiteral("Ctrl+Alt+Space"); }

    // Reads the group from the INI file at `path`; absent keys keep their
    // defaults.
    static SummonSettings read(const QString& path);
    // Remembers that the tray notice was shown.
    static void noteTrayNoticeShown(const QString& path);
};

} // namespace tvk
