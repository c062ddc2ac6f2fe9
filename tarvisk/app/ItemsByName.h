#pragma once

#include "tarvisk_export.h"

#include <QString>

#include <optional>

namespace tvk {

// Runs the item named `item` of the preset named `preset` as a click on it
// would (the same dispatch, boxes, reports and run record), whether or not a
// palette is open, without opening the preset in one. The presets are those
// of the preset root (`tarvisk_preset`, else TARVISK_PRESET, else the
// Documents folder joined with "tarvisk") for the host mode. Boxes go over the
// open palette's window, else the host's main window, else no window; a run
// that fails later shows its notice in the palette that is open then.
// Throws UnknownItem, before anything runs, when there is no such preset or
// item; std::exception when the preset root or the preset cannot be had, or
// the item's runner fails without handling it. Returns whether it ran.
TARVISK_EXPORT bool runItemByName(const std::optional<QString>& tarvisk_preset, const QString& preset,
                                  const QString& item);

// `tarvisk --run PRESET ITEM [PRESET_ROOT]`: runs the item with an
// application object of its own and returns the program's exit status: 0
// when the item started (or ran), 1 with a message on the error output when
// it is unknown or could not start. An item that opened windows keeps the
// program until they are closed. Boxes are written to the error output on
// platforms where nobody sees them (offscreen, minimal, or no desktop at all).
TARVISK_EXPORT int runFromCommandLine(const QString& preset, const QString& item,
                                      const std::optional<QString>& tarvisk_preset, int& argc, char** argv);

} // namespace tvk
