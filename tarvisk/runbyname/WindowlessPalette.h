#pragma once

#include "common/WindowWidgets.h"
#include "context/PaletteContext.h"
#include "tarvisk_export.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QStandardItemModel;

namespace tvk {

// A palette context without a window, for running items where no palette
// shows them: no items of its own, no open preset, no widgets, notices that
// nobody sees unless someone passes them on. Its questions and boxes go over
// whatever window `dialogParent` names when it is asked (none when it gives
// null or is empty).
class TARVISK_EXPORT WindowlessPalette : public PaletteContext {
public:
    explicit WindowlessPalette(std::function<QWidget*()> dialogParent = {});
    ~WindowlessPalette() override;

    // The preset folder that getPresetPath gives.
    void setPresetFolder(const QString& folder) { m_presetFolder = folder; }

    QString getPresetPath() const override { return m_presetFolder; }
    QString getImgPath(const QString& name) const override;
    QString resourceFolder() const override;
    QPixmap programIcon(const QString& path) const override;

    QStandardItemModel& items() const override { return *m_items; }
    ItemFilterProxy& shownItems() const override { return *m_shown; }
    const std::optional<QString>& openPresetFile() const override { return m_open; }
    void setOpenPresetFile(const std::optional<QString>& path) override { m_open = path; }
    bool isModified() const override { return m_modified; }
    void setModified(bool flg) override { m_modified = flg; }
    QWidget* dialogParent() const override;
    const WindowWidgets& widgets() const override { return m_widgets; }
    NoticeBoard& notices() const override { return *m_notices; }
    std::shared_ptr<PictureService> pictureService() const override { return m_pictures; }

private:
    std::function<QWidget*()> m_dialogParent;
    QString m_presetFolder;
    std::unique_ptr<QStandardItemModel> m_items;
    std::unique_ptr<ItemFilterProxy> m_shown;
    std::optional<QString> m_open;
    bool m_modified = false;
    WindowWidgets m_widgets;
    std::unique_ptr<NoticeBoard> m_notices;
    std::shared_ptr<PictureService> m_pictures;
};

} // namespace tvk
