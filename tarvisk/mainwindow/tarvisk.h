#pragma once

#include "DroppedData.h"
#include "common/WindowWidgets.h"
#include "context/PaletteContext.h"
#include "items/ItemFilterProxy.h"
#include "tarvisk_export.h"

#include <QItemSelectionModel>
#include <QMainWindow>
#include <QModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QStandardItemModel>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

class QButtonGroup;
class QStandardItem;

namespace tvk {

class Dispatcher;
class DropIntake;
class ItemCommands;
class ItemListDelegate;
class NoticeBar;
class NoticeBoard;
class PaletteKeyboard;
class PaletteSearch;
class PictureService;
class PresetCommands;
class PresetLibrary;
class RunLog;
class RunnerSet;
class ShownIcons;
class UsageStore;

// (success, message) of the preset operations; no caller reads it.
using PresetResult = std::pair<bool, QString>;

// The window object: state, models and the visible window `ui` loaded from
// "tarviskWindowUI.ui". It holds the state that the subsystems share and
// gives it to them as their PaletteContext; each of its operations is a
// one-line hand-over to the subsystem that owns it.
class TARVISK_EXPORT tarvisk : public QMainWindow, public PaletteContext {
    Q_OBJECT
public:
    explicit tarvisk(const std::optional<QString>& tarvisk_preset = std::nullopt, QWidget* parent = nullptr);
    ~tarvisk() override;

    // Window construction and layout.
    void setStyleSheet();
    void initGUI(QWidget* parent = nullptr);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Window state, settings and title.
    void show(QWidget* parent = nullptr);
    // As show, with the visible window docked in a host's `container`
    // (PaletteDock) instead of a window of its own.
    void showDocked(QWidget* container);
    void setModified(bool flg) override;
    // As show, but the window stays hidden until it is presented (a palette
    // started to wait in the background).
    void prepare(QWidget* parent = nullptr);

    // A standalone palette that stays resident comes and goes: present
    // shows it (restored when minimised), raises it and puts the keyboard
    // focus in the filter with its text selected; dismiss hides it.
    void present();
    void dismiss();
    // Shown and the active window.
    bool isPresented() const;
    // Esc hides the window instead of clearing the filter.
    void setEscapeHides(bool hides);

    // Preset folder and preset list.
    std::optional<QString> getMyDocuments() const;
    QString getPresetPath() const override;
    // The presets of every layer of the search path, the personal folder
    // (getPresetPath) first.
    const PresetLibrary& presetLibrary() const;
    QStringList iconFolders() const override;
    void buildPresetList();
    void presetChanged(int index);

    // Shell and executable runners.
    bool _call_BATFile(const QString& path);
    bool _call_BATCode(const QString& code);
    bool _call_EXEFile(const QString& path);

    // Script runners.
    bool _call_PythonCode(const QString& code, const std::optional<QString>& path = std::nullopt);
    bool _call_PythonFile(const QString& path);
    bool _call_MaxScriptFile(const QString& path);
    bool _call_MaxScriptCode(const QString& code);
    bool _call_MELFile(const QString& path);
    bool _call_MELCode(const QString& code);

    // Dispatch.
    void itemClicked(const QModelIndex& index);

    // Item commands and context menu.
    void itemContextMenu(const QPoint& pos);

    // Item model and item factory.
    QStringList getAvailableLanguages() const;
    QString getImgPath(const QString& name) const override;
    QString resourceFolder() const override;
    QPixmap programIcon(const QString& path) const override;

    // Drop intake.
    void _drop_file(const QString& path);
    void _drop_code(const QString& code);
    void itemDropped(const DroppedData& items);

    // Filter and display mode.
    void filterTextChanged(const QString& text);
    void displayTypeChanged(bool flg);

    // Item model and item factory.
    QPixmap getIcon(const QString& path);
    QStandardItem* createItem(const QString& name, const QString& icon_path, const QString& language,
                              const QString& program_type, const QString& program_path, const QString& program_code,
                              const QString& description);
    void removeItem(QStandardItem* item);

    // Preset file format.
    PresetResult openPreset(const QString& path);
    PresetResult savePreset(const QString& path);

    // Preset commands.
    bool closePreset();
    void removePreset(const QString& name);
    void actionRemovePreset();
    PresetResult actionSave();
    std::optional<PresetResult> actionSaveAs();
    void actionClose();
    // Reads the open preset again from its file (someone else changed it).
    void reloadPreset();

    // Item commands.
    // Every field defaults to empty text (which a preset stores as "", not null).
    void actionNew(const QString& name = QLatin1String(""), const QString& icon_path = QLatin1String(""),
                   const QString& language = QLatin1String(""), const QString& program_type = QLatin1String(""),
                   const QString& program_path = QLatin1String(""), const QString& program_code = QLatin1String(""),
                   const QString& description = QLatin1String(""));
    bool actionRemove(QStandardItem* item);
    void actionEdit(QStandardItem* item);

    // Close handling of the visible window; false when the user keeps the
    // window open with its unsaved changes.
    bool closeEvent();

    // Fields, in the order in which they are set.
    QString tarvisk_preset;
    std::optional<QString> preset;
    bool modified = false;
    QString baseDir;
    std::unique_ptr<QStandardItemModel> itemsModel;
    std::unique_ptr<ItemFilterProxy> itemsProxyModel;
    std::unique_ptr<QItemSelectionModel> itemsSelectionModel;
    QPointer<QMainWindow> ui;
    QButtonGroup* displayTypeGroup = nullptr;

    // What the subsystems share (PaletteContext).
    QStandardItemModel& items() const override { return *itemsModel; }
    ItemFilterProxy& shownItems() const override { return *itemsProxyModel; }
    const std::optional<QString>& openPresetFile() const override { return preset; }
    // The title says when the open preset belongs to a read-only layer.
    void setOpenPresetFile(const std::optional<QString>& path) override;
    bool isModified() const override { return modified; }
    QWidget* dialogParent() const override { return ui.data(); }
    // The named widgets of `ui`; valid after initGUI.
    const WindowWidgets& widgets() const override { return m_widgets; }
    // Non-modal notices shown at the bottom of the window.
    NoticeBoard& notices() const override { return *m_notices; }
    std::shared_ptr<PictureService> pictureService() const override { return m_pictures; }

    // The pictures of icon paths, shared with the items.
    PictureService& pictures() const { return *m_pictures; }
    // The record of the runs of batch files and programs.
    RunLog& runLog();
    // Runs clicked items; tells listeners of each item that ran.
    Dispatcher& dispatcher();
    // This user's use of items and their favourites.
    UsageStore& usage() { return *m_usage; }
    // The filter's modes and scope, and the search over every preset.
    PaletteSearch& search() { return *m_search; }
    // Keyboard use of the visible window and its current item; valid after
    // initGUI.
    PaletteKeyboard& keyboard() { return *m_keyboard; }

private:
    void loadUi(QWidget* parent);
    void setIcons();
    void connectWidgets();
    void installNoticeBar();
    QString resourcePath(const QString& file) const;
    void showTitle();

    // Made with the window object: services that know nothing of the window.
    std::shared_ptr<PictureService> m_pictures;
    std::unique_ptr<NoticeBoard> m_notices;
    // The run log, the runners and the dispatcher of clicks.
    std::unique_ptr<RunnerSet> m_runs;
    std::unique_ptr<UsageStore> m_usage;
    // Made with the window object: the subsystems, each given this object as
    // its context and the siblings it uses.
    std::unique_ptr<PresetCommands> m_presetCommands;
    std::unique_ptr<ItemCommands> m_itemCommands;
    std::unique_ptr<DropIntake> m_dropIntake;
    std::unique_ptr<PaletteSearch> m_search;
    // The read-only layer of the open preset, for the title; empty for none.
    QString m_readOnlyLayer;

    // Made by initGUI, with the visible window.
    WindowWidgets m_widgets;
    std::unique_ptr<ItemListDelegate> m_delegate;
    std::unique_ptr<ShownIcons> m_shownIcons;
    QPointer<NoticeBar> m_noticeBar;
    std::unique_ptr<PaletteKeyboard> m_keyboard;
};

} // namespace tvk
