#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace tvk {

// The docked palette in Maya 2025 and later: a workspace control that
// Maya's workspace saves with its place and restores at the next start,
// through a uiScript that calls back into the module (GIL held throughout).
class MayaDock {
public:
    // The fixed name that the workspace knows the control by.
    static const char* const controlName;

    // Creates the control with the palette in it, or shows and raises the
    // control that exists.
    static void dock(const std::optional<QString>& tarvisk_preset);
    // The uiScript: puts a palette into the control Maya restored (or is
    // creating) unless it holds one already; raises nothing.
    static void restore(const std::optional<QString>& tarvisk_preset);
    // The closeCommand: the palette closes the normal way before Maya
    // deletes the control.
    static void closed();

    // The Python text that Maya runs as the control's uiScript.
    static QString uiScript(const std::optional<QString>& tarvisk_preset);

private:
    // The control's widget; null when there is no control.
    static QWidget* control();
    static void fill(const std::optional<QString>& tarvisk_preset);
};

} // namespace tvk
