#pragma once

#include "EditorHost.h"

#include <QString>

#include <memory>
#include <optional>

class QStandardItemModel;
class QWidget;

namespace tvk {

class ItemFilterProxy;
class NoticeBoard;
class PictureService;
struct WindowWidgets;

// What the palette's subsystems share: the open preset and its items, where
// presets and resources lie, and where questions and notices are shown. The
// window object implements it; a subsystem's test can give a small fake.
// Subsystems hold this, never the window, and reach each other only through
// the references they are given.
class PaletteContext : public EditorHost {
public:
    // The items of the open preset, one row each, and the list's filtered
    // view of them (views report its indexes).
    virtual QStandardItemModel& items() const = 0;
    virtual ItemFilterProxy& shownItems() const = 0;

    // The file of the open preset; none while no preset is open.
    virtual const std::optional<QString>& openPresetFile() const = 0;
    virtual void setOpenPresetFile(const std::optional<QString>& path) = 0;

    // Whether the open preset has unsaved changes; setting it also marks the
    // window's title.
    virtual bool isModified() const = 0;
    virtual void setModified(bool flg) = 0;

    // The parent of questions, boxes and menus: the visible window, null
    // before it is built and once it is gone.
    virtual QWidget* dialogParent() const = 0;
    // The named widgets of the visible window; valid once it is built.
    virtual const WindowWidgets& widgets() const = 0;
    // Non-modal notices at the bottom of the window.
    virtual NoticeBoard& notices() const = 0;
    // The pictures of icon paths, shared with the items that show them.
    virtual std::shared_ptr<PictureService> pictureService() const = 0;
};

} // namespace tvk
