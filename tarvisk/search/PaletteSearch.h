#pragma once

#include "ItemRecord.h"
#include "items/ItemFilterProxy.h"
#include "presets/PresetItems.h"
#include "presets/PresetLibrary.h"
#include "search/FilterSettings.h"
#include "search/IndexFilter.h"
#include "search/ResultCount.h"
#include "tarvisk_export.h"
#include "usage/UsageStore.h"

#include <QLineEdit>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QItemSelectionModel;
class QLineEdit;
class QMenu;
class QStandardItem;

namespace tvk {

class Dispatcher;
class DroppableListView;
class PaletteContext;
class PresetFolderWatcher;
class PresetIndex;
class SearchResults;
struct IndexSnapshot;
class OpenPresetStanding;

// What a row of the item list stands for, whichever list it shows.
struct TARVISK_EXPORT ShownItem {
    // The item by name in its preset; the preset is empty for an item of a
    // list that is no saved preset.
    PresetItemRef ref;
    // The open preset's item, when the row shows one; null for an item of
    // another preset (or of the open one as saved) found by the search over
    // every preset.
    QStandardItem* item = nullptr;

    bool isValid() const { return item || !ref.preset.isEmpty(); }
};

// The filter field and what it searches: the matching mode (regular
// expression, or fuzzy letters ranked by use), the scope (the open preset,
// or every preset of the library through a background index), the mode
// button and the filter's own menu that switch them, the placeholder that
// names them, the result count, and the runs, pins and openings of shown
// rows. The choices are remembered in "tarvisk.ini". Clicks, drops and the
// item menu on the open preset's own rows act on it as they always did.
class TARVISK_EXPORT PaletteSearch : public QObject {
    Q_OBJECT
public:
    // `library` gives the library of presets as it is now (called away from
    // the interface thread too).
    PaletteSearch(PaletteContext& context, Dispatcher& dispatcher, UsageStore& usage,
                  std::function<PresetLibrary()> library);
    ~PaletteSearch() override;

    // Once the window's widgets exist: takes over the mode button, the
    // filter field's menu and the result count, follows the preset folder,
    // and applies the remembered choices. `itemsSelection` is the item
    // list's selection model over the open preset's rows.
    void attach(QItemSelectionModel& itemsSelection, PresetFolderWatcher& watcher);

    MatchMode matchMode() const { return m_settings.matching; }
    void setMatchMode(MatchMode mode);
    void toggleMatchMode();
    SearchScope scope() const { return m_settings.scope; }
    void setScope(SearchScope scope);
    void toggleScope();

    // The filter field's text changed.
    void filterTextChanged(const QString& text);

    ShownItem shownAt(const QModelIndex& index) const;
    // A click, or Enter, on a row: runs its item as a click in its own
    // preset does.
    void runShown(const QModelIndex& index);
    // Opens the preset of a row found in every preset, with its item
    // current in the list.
    void openInPreset(const QModelIndex& index);
    // An item of the open preset becomes the list's current item, brought
    // into view, when the list shows it.
    void makeCurrent(QStandardItem* item);
    bool isPinned(const ShownItem& shown) const;
    // The same for a row of the list, whichever list it shows.
    bool isPinnedAt(const QModelIndex& index) const;
    void setPinned(const ShownItem& shown, bool pinned);
    void togglePin(const QModelIndex& index);

    // The filter field's menu with the entries of the filter's choices.
    void fillFilterMenu(QMenu& menu);
    void filterMenu(const QPoint& pos);

    PresetIndex& index() { return *m_index; }
    // Valid once attached.
    ResultCount& resultCount() { return *m_count; }
    SearchResults& results() { return *m_results; }
    UsageStore& usage() { return m_usage; }
    // The key a shown item's use and pin are kept under.
    UsageKey usageKey(const PresetItemRef& ref) const;

Q_SIGNALS:
    // The item list shows another model (and selection model) now.
    void listModelChanged();

private:
    QString iniFile() const;
    QString openPresetName() const;
    // Whether the open preset is the one the library finds by that name.
    bool isOpen(const QString& preset) const;
    QString filterText() const;
    void remember();
    void showPlaceholder();
    void showModeButton();
    void showListModel();
    void apply();
    IndexQuery currentQuery() const;
    void updateResults();
    void showCount();
    void showEmptyHint();
    // Regular-expression mode with text that is no regular expression.
    bool patternIsInvalid() const;
    void showPatternValidity(bool invalid);
    void firstRowCurrent();
    std::optional<ItemRecord> recordOf(const ShownItem& shown) const;
    void tellMissing(const PresetItemRef& ref, const QString& why);

    PaletteContext& m_context;
    Dispatcher& m_dispatcher;
    UsageStore& m_usage;
    std::function<PresetLibrary()> m_library;
    FilterSettings m_settings;
    std::unique_ptr<OpenPresetStanding> m_standing;
    std::unique_ptr<PresetIndex> m_index;
    std::unique_ptr<SearchResults> m_results;
    QItemSelectionModel* m_itemsSelection = nullptr;
    std::unique_ptr<QItemSelectionModel> m_resultsSelection;
    std::unique_ptr<ResultCount> m_count;
    QPointer<QObject> m_modeButton;
    QPointer<QLineEdit> m_filter;
    QPointer<DroppableListView> m_list;
    bool m_attached = false;
    // The preset of the found item being run, while it runs.
    std::optional<QString> m_runningFrom;

    // The search over every preset, with its answers kept while the index
    // and the typed text allow.
    IndexFilter m_indexFilter;
};

} // namespace tvk
