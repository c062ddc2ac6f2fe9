#pragma once

#include "ItemRecord.h"
#include "common/WindowWidgets.h"
#include "context/PaletteContext.h"

#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <optional>

namespace tvk {
class ItemFilterProxy;
class NoticeBoard;
class PictureService;
} // namespace tvk

// The palette's shared state without a window: its own items and filtered
// view, a preset folder in a temporary root, the package's resources, a
// plain widget as the parent of questions, and a notice board. Widgets of
// the visible window are absent unless a test sets them.
class FakePaletteContext : public tvk::PaletteContext {
public:
    FakePaletteContext();
    ~FakePaletteContext() override;

    QString getPresetPath() const override { return m_presetFolder; }
    QString getImgPath(const QString& name) const override;
    QString resourceFolder() const override;
    QPixmap programIcon(const QString&) const override { return {}; }

    QStandardItemModel& items() const override { return *m_items; }
    tvk::ItemFilterProxy& shownItems() const override { return *m_shown; }
    const std::optional<QString>& openPresetFile() const override { return m_open; }
    void setOpenPresetFile(const std::optional<QString>& path) override { m_open = path; }
    bool isModified() const override { return m_modified; }
    void setModified(bool flg) override { m_modified = flg; }
    QWidget* dialogParent() const override { return m_parent.get(); }
    const tvk::WindowWidgets& widgets() const override { return widgetsToShow; }
    tvk::NoticeBoard& notices() const override { return *m_notices; }
    std::shared_ptr<tvk::PictureService> pictureService() const override { return m_pictures; }

    // Appends an item made from a record; its row in the filtered view.
    QModelIndex append(const tvk::ItemRecord& record);

    // What widgets() gives; empty unless the test builds some.
    tvk::WindowWidgets widgetsToShow;

private:
    QTemporaryDir m_root;
    QString m_presetFolder;
    std::unique_ptr<QStandardItemModel> m_items;
    std::unique_ptr<tvk::ItemFilterProxy> m_shown;
    std::optional<QString> m_open;
    bool m_modified = false;
    std::unique_ptr<QWidget> m_parent;
    std::unique_ptr<tvk::NoticeBoard> m_notices;
    std::shared_ptr<tvk::PictureService> m_pictures;
};
