/*
 * Drives the palette's filter field: it filters the open preset through a proxy model or searches
 * every preset through an index, and it runs, opens and pins the rows found. Changes of text, mode
 * or scope end in apply(), which sets the proxy's pattern or refills the results model and then
 * updates the count. The list view shows one of these two models at a time, and a row's index
 * tells by its model which way to treat it. The widgets are known only from attach() on, so
 * methods that use them return early when they are missing.
 */
#include "search/PaletteSearch.h"

#include "DroppableListView.h"
#include "ItemListDelegate.h"
#include "ModalDialogs.h"
#include "Paths.h"
#include "common/FailureReport.h"
#include "common/WindowWidgets.h"
#include "context/PaletteContext.h"
#include "execution/Dispatcher.h"
#include "items/FuzzyPattern.h"
#include "items/ItemFactory.h"
#include "items/NameMatcher.h"
#include "keyboard/PaletteKeys.h"
#include "notices/NoticeBoard.h"
#include "presets/PresetFile.h"
#include "presets/PresetFolder.h"
#include "presets/PresetFolderWatcher.h"
#include "presets/PresetSelector.h"
#include "roles.h"
#include "search/PresetIndex.h"
#include "search/SearchResults.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QStyle>

#include <exception>

namespace tvk {

namespace {

const QString missingNoticeKey = QStringLiteral("search item missing");

QString placeholderFor(const FilterSettings& settings)
{
    const QString mode = settings.matching == MatchMode::Fuzzy ? QStringLiteral("fuzzy")
                                                               : QStringLiteral("regular expression");
    if (settings.scope == SearchScope::EveryPreset)
        return QStringLiteral("Search every preset (%1)").arg(mode);
    return QStringLiteral("Filter (%1)").arg(mode);
}

QString descriptionFor(const FilterSettings& settings)
{
    const QString what = settings.scope == SearchScope::EveryPreset ? QStringLiteral("the items of every preset")
                                                                     : QStringLiteral("the items");
    if (settings.matching == MatchMode::Fuzzy)
        return QStringLiteral("Shows %1 whose names hold the typed letters in order, best matches and most used "
                              "first")
            .arg(what);
    return QStringLiteral("Shows %1 whose names match this regular expression").arg(what);
}

} // namespace

// The user's standing with the open preset's items, from the usage data.
class OpenPresetStanding : public ItemStanding {
public:
    // Both functions are asked again at each refresh, so the library and the open preset may
    // change without telling this object.
    OpenPresetStanding(UsageStore& usage, std::function<QString()> library, std::function<QString()> preset)
        : m_usage(usage)
        , m_libraryOf(std::move(library))
        , m_presetOf(std::move(preset))
    {
    }

    // Counts changes of the standings shown here, not of the usage data: opening another preset
    // raises it even when the store's own revision stays the same.
    quint64 revision() const override { return m_revision; }

    void refresh() override
    {
        m_usage.refresh();
        const QString library = m_libraryOf();
        const QString preset = m_presetOf();
        // The flag lets the first refresh through even when the revision is 0 and both names are
        // empty, which would equal the initial values.
        if (m_known && m_usage.revision() == m_usageRevision && library == m_library && preset == m_preset)
            return;
        m_known = true;
        m_usageRevision = m_usage.revision();
        m_library = library;
        m_preset = preset;
        ++m_revision;
        // Emptied before the test for a preset, so that with none open hasAny() is false instead
        // of answering for the previous preset.
        m_byName.clear();
        if (preset.isEmpty())
            return;
        for (const UsageStore::Entry& entry : m_usage.entries(library)) {
            if (entry.key.preset == preset)
                m_byName.insert(entry.key.item, {entry.pinned, entry.weight});
        }
    }

    bool hasAny() const override { return !m_byName.isEmpty(); }
    // A name without usage data gets a default Standing.
    Standing standingOf(const QString& itemName) const override { return m_byName.value(itemName); }

private:
    UsageStore& m_usage;
    std::function<QString()> m_libraryOf;
    std::function<QString()> m_presetOf;
    bool m_known = false;
    quint64 m_usageRevision = 0;
    quint64 m_revision = 0;
    QString m_library;
    QString m_preset;
    QHash<QString, Standing> m_byName;
};

PaletteSearch::PaletteSearch(PaletteContext& context, Dispatcher& dispatcher, UsageStore& usage,
                             std::function<PresetLibrary()> library)
    : m_context(context)
    , m_dispatcher(dispatcher)
    , m_usage(usage)
    , m_library(std::move(library))
{
    // Only the library part of the key is wanted here, so an empty item reference will do.
    m_standing = std::make_unique<OpenPresetStanding>(
        usage, [this] { return usageKey({}).library; }, [this] { return openPresetName(); });
    m_index = std::make_unique<PresetIndex>([library = m_library] { return library().presets(); });
    m_results = std::make_unique<SearchResults>(context.pictureService());
    // Built on the results model, because a view accepts a selection model only when it works on
    // the very model the view shows.
    m_resultsSelection = std::make_unique<QItemSelectionModel>(m_results.get());

    ItemFilterProxy& proxy = context.shownItems();
    proxy.setSecondaryRole(roles::description_role);
    // The proxy gets a bare pointer to an object owned here; the destructor takes it back before
    // that object goes.
    proxy.setStanding(m_standing.get());

    // Every run counts, however it was started: a found item's under its own
    // preset, anything else under the open one.
    dispatcher.addRunListener([this](const ItemRecord& item) {
        // runShown() sets m_runningFrom for the length of one run. With no preset named either
        // way, the run is not counted.
        const QString preset = m_runningFrom ? *m_runningFrom : openPresetName();
        if (!preset.isEmpty())
            m_usage.recordRun(usageKey({preset, item.name, 0}));
    });
    // The rows shown change without a key: the current item stays where it
    // is still shown, else the first row becomes current.
    const auto refreshResults = [this] {
        runReported("searching every preset", [this] {
            updateResults();
            if (m_list && !m_list->currentIndex().isValid())
                firstRowCurrent();
        });
    };
    connect(m_index.get(), &PresetIndex::updated, this, [this, refreshResults] {
        if (scope() == SearchScope::EveryPreset)
            refreshResults();
    });
    connect(&m_usage, &UsageStore::changed, this, [this, refreshResults] {
        // The favourites shown follow a pin at once; a ranked list waits for
        // the next key, so that nothing moves under the user.
        if (scope() == SearchScope::EveryPreset && FuzzyPattern(filterText()).isEmpty())
            refreshResults();
    });
    // Both models report, also the one not shown at the moment; showCount() reads only the one
    // that belongs to the current scope.
    for (QAbstractItemModel* model : {static_cast<QAbstractItemModel*>(&proxy),
                                      static_cast<QAbstractItemModel*>(m_results.get())}) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &PaletteSearch::showCount);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &PaletteSearch::showCount);
        connect(model, &QAbstractItemModel::modelReset, this, &PaletteSearch::showCount);
        connect(model, &QAbstractItemModel::layoutChanged, this, &PaletteSearch::showCount);
    }
    // The filter's rows go before the items do: the items themselves tell
    // when the list has none.
    QStandardItemModel& items = m_context.items();
    connect(&items, &QAbstractItemModel::rowsInserted, this, &PaletteSearch::showEmptyHint);
    connect(&items, &QAbstractItemModel::rowsRemoved, this, &PaletteSearch::showEmptyHint);
    connect(&items, &QAbstractItemModel::modelReset, this, &PaletteSearch::showEmptyHint);
}

PaletteSearch::~PaletteSearch()
{
    // The window's widgets may be gone already.
    ItemFilterProxy& proxy = m_context.shownItems();
    // Must come before the members go: QObject drops its connections only after they are
    // destroyed, and a signal from the proxy until then would still reach showCount().
    disconnect(&proxy, nullptr, this, nullptr);
    proxy.setStanding(nullptr);
}

// Takes over the window's widgets and the stored choices. The order at the end matters: settings
// are read first, then the list gets its model, and apply() fills it last.
void PaletteSearch::attach(QItemSelectionModel& itemsSelection, PresetFolderWatcher& watcher)
{
    m_itemsSelection = &itemsSelection;
    const WindowWidgets& widgets = m_context.widgets();
    m_filter = widgets.filter;
    m_list = widgets.itemList;
    m_count = std::make_unique<ResultCount>(widgets.resultCount);
    m_modeButton = widgets.matchModeBtn;
    // Listens to clicked, which setChecked() does not emit, so showModeButton() can set the button
    // without coming back here.
    connect(widgets.matchModeBtn, &QAbstractButton::clicked, this, [this](bool checked) {
        runReported("switching the filter", [&] { setMatchMode(checked ? MatchMode::Regex : MatchMode::Fuzzy); });
    });
    widgets.filter->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(widgets.filter, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { runReported("the filter menu", [&] { filterMenu(pos); }); });
    // The index is only brought up to date while its results are shown; setScope() refreshes it
    // when the user changes over.
    connect(&watcher, &PresetFolderWatcher::looked, this, [this] {
        if (scope() == SearchScope::EveryPreset)
            m_index->refresh();
    });

    if (auto* delegate = qobject_cast<ItemListDelegate*>(widgets.itemList->itemDelegate())) {
        delegate->isPinned = [this](const QModelIndex& index) { return isPinnedAt(index); };
        // A pin made or taken away anywhere shows at once.
        connect(&m_usage, &UsageStore::changed, widgets.itemList->viewport(), qOverload<>(&QWidget::update));
    }

    m_settings = FilterSettings::read(iniFile());
    // Until this is set showCount() does nothing, so it has to precede the calls below that end
    // there.
    m_attached = true;
    // Set in either scope, so that the proxy already has the right mode when the scope later goes
    // back to the open preset.
    m_context.shownItems().setMatchMode(m_settings.matching);
    // The first apply() may come before any snapshot is there; the count then says that presets
    // are being read, and the index's updated signal fills the list later.
    if (m_settings.scope == SearchScope::EveryPreset)
        m_index->refresh();
    showListModel();
    showModeButton();
    showPlaceholder();
    apply();
}

// ---- choices ------------------------------------------------------------

QString PaletteSearch::iniFile() const
{
    return paths::join(m_context.getPresetPath(), QStringLiteral("tarvisk.ini"));
}

void PaletteSearch::remember()
{
    m_settings.write(iniFile());
}

void PaletteSearch::setMatchMode(MatchMode mode)
{
    // Choosing the current mode again changes and writes nothing, but the button is set once more
    // so that it agrees with the mode.
    if (mode == m_settings.matching) {
        showModeButton();
        return;
    }
    m_settings.matching = mode;
    remember();
    // Only the proxy has to be told. The search over every preset takes the mode from the settings
    // each time it builds a query.
    m_context.shownItems().setMatchMode(mode);
    showModeButton();
    showPlaceholder();
    apply();
    firstRowCurrent();
}

void PaletteSearch::toggleMatchMode()
{
    setMatchMode(matchMode() == MatchMode::Regex ? MatchMode::Fuzzy : MatchMode::Regex);
}

void PaletteSearch::setScope(SearchScope scope)
{
    if (scope == m_settings.scope)
        return;
    m_settings.scope = scope;
    remember();
    // Going back to the open preset withdraws the query, so that the index is not left with a text
    // to filter for a list nobody sees.
    if (scope == SearchScope::EveryPreset)
        m_index->refresh();
    else
        m_index->setQuery(nullptr);
    // The model has to change before firstRowCurrent(), which takes the first row of whatever
    // model the list has by then.
    showListModel();
    showPlaceholder();
    apply();
    firstRowCurrent();
}

void PaletteSearch::toggleScope()
{
    setScope(scope() == SearchScope::OpenPreset ? SearchScope::EveryPreset : SearchScope::OpenPreset);
}

void PaletteSearch::showPlaceholder()
{
    QLineEdit* filter = m_filter;
    if (!filter)
        return;
    filter->setPlaceholderText(placeholderFor(m_settings));
    // The property is the record of what showPatternValidity() last found; reading it keeps the
    // warning in the description when only the mode or scope changes.
    const bool invalid = filter->property("invalidPattern").toBool();
    filter->setAccessibleDescription(invalid ? QStringLiteral("Invalid pattern. ") + descriptionFor(m_settings)
                                             : descriptionFor(m_settings));
}

void PaletteSearch::showModeButton()
{
    // Checked means regular expression, the same reading as in the click handler of attach().
    if (auto* button = qobject_cast<QAbstractButton*>(m_modeButton.data()))
        button->setChecked(m_settings.matching == MatchMode::Regex);
}

void PaletteSearch::showListModel()
{
    DroppableListView* list = m_list;
    if (!list)
        return;
    const bool everyPreset = scope() == SearchScope::EveryPreset;
    QAbstractItemModel* model = everyPreset ? static_cast<QAbstractItemModel*>(m_results.get())
                                            : static_cast<QAbstractItemModel*>(&m_context.shownItems());
    QItemSelectionModel* selection = everyPreset ? m_resultsSelection.get() : m_itemsSelection;
    // Setting the same model again would reset the view and announce a change that did not happen.
    if (list->model() == model)
        return;
    list->setModel(model);
    // The view makes a selection model of its own for a new model; the
    // palette keeps one per model.
    QItemSelectionModel* made = list->selectionModel();
    if (selection)
        list->setSelectionModel(selection);
    // The view does not delete a selection model that is replaced, so the one it just made would
    // pile up with each switch. The comparisons keep the palette's own two from being deleted.
    if (made && made != selection && made != m_itemsSelection && made != m_resultsSelection.get())
        made->deleteLater();
    // Announced only now, so that a listener asking the list for its selection model gets the
    // palette's own.
    Q_EMIT listModelChanged();
}

// Adds to a menu the caller owns; the actions and their group are children of that menu and go
// with it.
void PaletteSearch::fillFilterMenu(QMenu& menu)
{
    const auto guarded = [](const char* what, const std::function<void()>& command) {
        runReported(what, command);
    };
    menu.addSeparator();
    // An action group is exclusive by default, which makes the two modes behave as a choice of
    // one.
    auto* modes = new QActionGroup(&menu);
    QAction* regex = menu.addAction(QStringLiteral("Regular expression"));
    QAction* fuzzy = menu.addAction(QStringLiteral("Fuzzy"));
    for (QAction* action : {regex, fuzzy}) {
        action->setCheckable(true);
        modes->addAction(action);
    }
    // The marks are set before the connections, and setChecked() does not emit triggered anyway,
    // so opening the menu runs no command.
    regex->setChecked(matchMode() == MatchMode::Regex);
    fuzzy->setChecked(matchMode() == MatchMode::Fuzzy);
    // One key toggles between the modes, so it is shown beside one entry only.
    regex->setShortcut(palettekeys::shownKeyOf(PaletteCommand::ToggleMatching));
    regex->setShortcutVisibleInContextMenu(true);
    connect(regex, &QAction::triggered, this,
            [this, guarded] { guarded("switching the filter", [this] { setMatchMode(MatchMode::Regex); }); });
    connect(fuzzy, &QAction::triggered, this,
            [this, guarded] { guarded("switching the filter", [this] { setMatchMode(MatchMode::Fuzzy); }); });
    menu.addSeparator();
    QAction* every = menu.addAction(QStringLiteral("Search every preset"));
    every->setCheckable(true);
    every->setChecked(scope() == SearchScope::EveryPreset);
    every->setShortcut(palettekeys::shownKeyOf(PaletteCommand::ToggleScope));
    every->setShortcutVisibleInContextMenu(true);
    // The new check state names the scope wanted, so the command sets it outright instead of
    // toggling.
    connect(every, &QAction::triggered, this, [this, guarded](bool checked) {
        guarded("switching the search", [this, checked] {
            setScope(checked ? SearchScope::EveryPreset : SearchScope::OpenPreset);
        });
    });
}

void PaletteSearch::filterMenu(const QPoint& pos)
{
    QLineEdit* filter = m_filter;
    if (!filter)
        return;
    // The standard menu is a child of the field. Should the field go while the menu is open, the
    // QPointer turns null and the delete at the end does nothing.
    QPointer<QMenu> menu = filter->createStandardContextMenu();
    fillFilterMenu(*menu);
    ModalDialogs::instance().execMenu(menu, filter->mapToGlobal(pos));
    delete menu.data();
}

// ---- filtering ----------------------------------------------------------

QString PaletteSearch::filterText() const
{
    return m_filter ? m_filter->text() : QString();
}

void PaletteSearch::filterTextChanged(const QString& text)
{
    // The clear button comes with the first text, which is when it shows:
    // its picture is not worth loading at start.
    QLineEdit* filter = m_filter;
    if (filter && !filter->isClearButtonEnabled() && !text.isEmpty())
        filter->setClearButtonEnabled(true);
    apply();
}

void PaletteSearch::apply()
{
    // The proxy filters by itself once it has the pattern; the other scope needs a query and a new
    // list of rows.
    if (scope() == SearchScope::OpenPreset)
        m_context.shownItems().setFilterPattern(filterText());
    else
        updateResults();
    // Needed even though the models' signals call it too: a new text can leave the rows as they
    // are and still change the count's text, as when an expression becomes invalid.
    showCount();
}

IndexQuery PaletteSearch::currentQuery() const
{
    // Refreshed first, so that the entries and the revision beside them describe the same state.
    // The kept standings are reused by that revision alone.
    m_usage.refresh();
    return {matchMode(), filterText(), m_usage.entries(usageKey({}).library), m_usage.revision()};
}

// Publishes the current query to the index and shows its rows. An answer already worked out on the
// reading thread is used if it fits; otherwise the rows are found here, on the calling thread.
void PaletteSearch::updateResults()
{
    const std::shared_ptr<const IndexSnapshot> snapshot = m_index->snapshot();
    IndexQuery query = currentQuery();
    // A snapshot read from now on is filtered for this on the reading thread.
    m_index->setQuery(std::make_shared<const IndexQuery>(query));
    std::unique_ptr<IndexFiltered> filtered = m_index->takeFiltered();
    // No snapshot yet: the list is emptied, and the updated signal calls this again when one has
    // been read.
    if (!snapshot) {
        m_index->release(m_results->show(nullptr, {}));
        showCount();
        return;
    }
    QList<int> rows;
    // Both tests are needed. Rows of another generation would point at other items, and rows for
    // another query would answer an older text. The filter is taken along with the rows, so that
    // its kept answers serve the next letter typed.
    if (filtered && filtered->generation == snapshot->generation && filtered->query.sameAs(query)) {
        // Found on the reading thread for what is typed now.
        m_indexFilter = std::move(filtered->filter);
        rows = std::move(filtered->rows);
    } else {
        // The text (or the usage data) changed while it was read: the newer
        // text wins.
        rows = m_indexFilter.rows(*snapshot, query);
    }
    m_index->release(m_results->show(snapshot, std::move(rows)));
    showCount();
}

// A list with no items at all says how to get some; a filter that shows
// none of them is told by the count instead.
void PaletteSearch::showEmptyHint()
{
    DroppableListView* list = m_list;
    if (!list)
        return;
    // The hint is about the open preset, so it stays away while results from every preset are
    // listed, even if the open one is empty.
    const bool noItems = scope() == SearchScope::OpenPreset && m_context.items().rowCount() == 0;
    list->setEmptyText(noItems ? QStringLiteral("Drop files here, or right-click for Add Item") : QString());
}

bool PaletteSearch::patternIsInvalid() const
{
    // Only an expression can be invalid: "[a" is an error in the regular expression mode and plain
    // letters in the fuzzy mode. The options are NameMatcher's own, so that a pattern is judged by
    // the rules it is matched with.
    const QString text = filterText();
    return matchMode() == MatchMode::Regex && !text.isEmpty()
        && !QRegularExpression(text, NameMatcher::patternOptions()).isValid();
}

// A pattern that is no regular expression matches nothing; the field says
// why, to the eye and to assistive technology, instead of a bare "No items".
void PaletteSearch::showPatternValidity(bool invalid)
{
    QLineEdit* filter = m_filter;
    // Returning on an unchanged state spares the field a new polish on each key. A property never
    // set reads as false, so a valid first pattern does nothing.
    if (!filter || filter->property("invalidPattern").toBool() == invalid)
        return;
    filter->setProperty("invalidPattern", invalid);
    filter->setAccessibleDescription(invalid ? QStringLiteral("Invalid pattern. ") + descriptionFor(m_settings)
                                             : descriptionFor(m_settings));
    // The style sheet reads the property when the field is polished.
    filter->style()->unpolish(filter);
    // Both steps are needed after the property has changed; the style does not look at it again by
    // itself.
    filter->style()->polish(filter);
    filter->update();
}

void PaletteSearch::showCount()
{
    // The constructor connects the models before the window hands over its widgets, so calls can
    // arrive while there is no count to show.
    if (!m_count || !m_attached)
        return;
    // Done before the returns below, so the hint also follows the items while the pattern is
    // invalid.
    showEmptyHint();
    const bool invalid = patternIsInvalid();
    showPatternValidity(invalid);
    if (invalid) {
        m_count->showText(QStringLiteral("invalid pattern"));
        return;
    }
    if (scope() == SearchScope::EveryPreset) {
        // No snapshot is not the same as no match: showing 0 here would tell the user that nothing
        // was found before anything was read.
        if (!m_index->snapshot())
            m_count->showText(QStringLiteral("Reading presets…"));
        else
            m_count->show(m_results->rowCount());
        return;
    }
    // An unfiltered preset needs no count. In the other scope an empty text still gets one, for
    // the favourites listed.
    if (filterText().isEmpty())
        m_count->clear();
    else
        m_count->show(m_context.shownItems().rowCount());
}

void PaletteSearch::firstRowCurrent()
{
    DroppableListView* list = m_list;
    if (!list || !list->model())
        return;
    const QModelIndex first = list->model()->index(0, 0);
    // An empty list has no first row, and its current index is left alone.
    if (!first.isValid())
        return;
    list->setCurrentIndex(first);
    list->scrollTo(first);
}

void PaletteSearch::makeCurrent(QStandardItem* item)
{
    DroppableListView* list = m_list;
    // An item of the open preset has no index in the results model, so nothing is done while that
    // one is shown.
    if (!list || !item || list->model() != &m_context.shownItems())
        return;
    const QModelIndex shown = m_context.shownItems().mapFromSource(item->index());
    // The filter hides the item; the current row stays where it was.
    if (!shown.isValid())
        return;
    list->setCurrentIndex(shown);
    list->scrollTo(shown);
}

// ---- shown rows ---------------------------------------------------------

QString PaletteSearch::openPresetName() const
{
    const std::optional<QString>& file = m_context.openPresetFile();
    // Empty when no preset is open. Callers take that as a sign to count no run and to show or set
    // no pin.
    return file ? presetfolder::presetNameOfPath(*file) : QString();
}

bool PaletteSearch::isOpen(const QString& preset) const
{
    const std::optional<QString>& file = m_context.openPresetFile();
    // The names are compared first, so the library is searched only when they agree.
    if (!file || preset.isEmpty() || presetfolder::presetNameOfPath(*file) != preset)
        return false;
    // A preset of that name in another layer is another preset.
    const std::optional<PresetEntry> entry = m_library().find(preset);
    // cleanPath only tidies the text: "x/./a.ini" equals "x/a.ini", but a difference in case or a
    // link still makes two files of it.
    return entry && QDir::cleanPath(entry->file) == QDir::cleanPath(*file);
}

UsageKey PaletteSearch::usageKey(const PresetItemRef& ref) const
{
    // The occurrence is left out, so items of one name in one preset share their usage and their
    // pin.
    return {UsageStore::libraryOf(m_library().personalFolder()), ref.preset, ref.item};
}

// Gives a row of either model one form. A row of the open preset carries its item and a reference,
// a found row the reference alone; an index of neither model gives an empty ShownItem.
ShownItem PaletteSearch::shownAt(const QModelIndex& index) const
{
    ShownItem shown;
    if (!index.isValid())
        return shown;
    if (index.model() == &m_context.shownItems()) {
        QStandardItemModel& items = m_context.items();
        QStandardItem* item = items.itemFromIndex(m_context.shownItems().mapToSource(index));
        if (!item)
            return shown;
        const QString name = item->data(roles::name_role).toString();
        int occurrence = 0;
        // Counts equal names above the row among all items, not just those the filter shows, so
        // the number does not depend on the typed text. With names A, B, A the last row gets
        // occurrence 1.
        for (int row = 0; row < item->row(); ++row) {
            if (items.item(row)->data(roles::name_role).toString() == name)
                ++occurrence;
        }
        shown.item = item;
        shown.ref = {openPresetName(), name, occurrence};
        return shown;
    }
    if (index.model() == m_results.get()) {
        if (const IndexedItem* item = m_results->itemAt(index.row()))
            shown.ref = {m_results->presetNameAt(index.row()), item->name, item->occurrence};
    }
    return shown;
}

// Tells the user through the notice board and writes the same text to the error output.
void PaletteSearch::tellMissing(const PresetItemRef& ref, const QString& why)
{
    Notice notice;
    notice.text = QStringLiteral("Cannot find item \"%1\" of preset \"%2\".").arg(ref.item, ref.preset);
    notice.details = why;
    notice.key = missingNoticeKey;
    m_context.notices().post(notice);
    writeErrorOutput(QStringLiteral("tarvisk: %1 %2\n").arg(notice.text, why));
}

std::optional<ItemRecord> PaletteSearch::recordOf(const ShownItem& shown) const
{
    if (shown.item)
        return itemfactory::recordOf(shown.item);
    // An item of the open preset runs as its row in the list would, unsaved
    // changes and all.
    if (isOpen(shown.ref.preset)) {
        // Looks for the same occurrence as in the reference, counting from 0. If fewer items of
        // that name are left, say two when occurrence 2 is wanted, the first of them is taken.
        QStandardItemModel& items = m_context.items();
        int seen = 0;
        QStandardItem* first = nullptr;
        for (int row = 0; row < items.rowCount(); ++row) {
            QStandardItem* item = items.item(row);
            if (item->data(roles::name_role).toString() != shown.ref.item)
                continue;
            if (!first)
                first = item;
            if (seen++ == shown.ref.occurrence)
                return itemfactory::recordOf(item);
        }
        if (first)
            return itemfactory::recordOf(first);
    }
    // Also reached when the open preset holds no item of that name; then the library is asked.
    // Reading can fail with a PresetFileError, which runShown() turns into a notice.
    return presetitems::find(m_library(), shown.ref);
}

void PaletteSearch::runShown(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    if (index.model() == &m_context.shownItems()) {
        // A row of the open preset goes the way of a plain click. m_runningFrom stays empty, so
        // the run is counted under the open preset.
        m_dispatcher.itemClicked(index);
        return;
    }
    const ShownItem shown = shownAt(index);
    if (!shown.isValid())
        return;
    std::optional<ItemRecord> record;
    try {
        record = recordOf(shown);
    } catch (const PresetFileError& error) {
        tellMissing(shown.ref, QString::fromLocal8Bit(error.what()));
        return;
    }
    if (!record) {
        tellMissing(shown.ref, QStringLiteral("The preset no longer holds it."));
        return;
    }
    // Run exactly as a click in its own preset would run it.
    m_runningFrom = shown.ref.preset;
    // Reset even if the run throws; otherwise later runs would be counted under this preset.
    const auto done = qScopeGuard([this] { m_runningFrom.reset(); });
    m_dispatcher.run(*record);
}

void PaletteSearch::openInPreset(const QModelIndex& index)
{
    // A row of the open preset is already where this would lead, so only found rows are taken.
    if (!index.isValid() || index.model() != m_results.get())
        return;
    const ShownItem shown = shownAt(index);
    if (!shown.isValid())
        return;
    const WindowWidgets& widgets = m_context.widgets();
    if (!isOpen(shown.ref.preset)) {
        // The preset of that name that the search shows: the one of the
        // first layer that holds it.
        const std::optional<PresetEntry> preset = m_library().find(shown.ref.preset);
        QComboBox* selector = widgets.presets;
        // Name and layer together pick the entry, since several layers may hold a preset of one
        // name. The result is negative when the list lacks it.
        const int entry = preset ? presetselector::indexOf(selector, preset->name, preset->layer) : -1;
        if (entry < 0) {
            tellMissing(shown.ref, QStringLiteral("Its preset is not in the preset list."));
            return;
        }
        // Opens it as choosing it in the list does, asking first about
        // unsaved changes of the open one.
        selector->setCurrentIndex(entry);
        // The preset may still not be open, for instance because the user kept the unsaved one.
        // The search then stays as it is, without a notice.
        if (!isOpen(shown.ref.preset))
            return;
    }
    // The scope changes only once the right preset is open, so a failure above leaves the results
    // on screen. From here on only the copied reference is used, as the index belongs to the list
    // being left.
    setScope(SearchScope::OpenPreset);
    QStandardItemModel& items = m_context.items();
    QList<ItemRecord> names;
    // The records carry nothing but names, in row order, because the name and the occurrence are
    // all that is handed over to find the row.
    names.reserve(items.rowCount());
    for (int row = 0; row < items.rowCount(); ++row)
        names.append({items.item(row)->data(roles::name_role).toString(), {}, {}, {}, {}, {}, {}});
    const int row = presetitems::rowOf(names, shown.ref.item, shown.ref.occurrence);
    if (row < 0) {
        tellMissing(shown.ref, QStringLiteral("The preset no longer holds it."));
        return;
    }
    ItemFilterProxy& proxy = m_context.shownItems();
    QModelIndex at = proxy.mapFromSource(items.index(row, 0));
    if (!at.isValid()) {
        // Hidden by the filter: the item matters more than the filter text.
        widgets.filter->clear();
        // Mapped again, since the first try gave no index and the row can have one only after the
        // filter has let it through.
        at = proxy.mapFromSource(items.index(row, 0));
    }
    widgets.itemList->setCurrentIndex(at);
    widgets.itemList->scrollTo(at);
}

bool PaletteSearch::isPinnedAt(const QModelIndex& index) const
{
    // The open preset's rows by name alone: items of one name share a pin,
    // and a row is painted without counting the rows above it.
    if (index.model() == &m_context.shownItems()) {
        // The occurrence 0 is a filler; usageKey() does not use it.
        const QString preset = openPresetName();
        return !preset.isEmpty()
            && m_usage.isPinned(usageKey({preset, index.data(roles::name_role).toString(), 0}));
    }
    return isPinned(shownAt(index));
}

bool PaletteSearch::isPinned(const ShownItem& shown) const
{
    // Without a preset name there is no key to look up, so items of an unsaved list never count as
    // pinned.
    return shown.isValid() && !shown.ref.preset.isEmpty() && m_usage.isPinned(usageKey(shown.ref));
}

void PaletteSearch::setPinned(const ShownItem& shown, bool pinned)
{
    // The same conditions as in isPinned(), so that no pin is stored that could not be seen
    // afterwards.
    if (!shown.isValid() || shown.ref.preset.isEmpty())
        return;
    m_usage.setPinned(usageKey(shown.ref), pinned);
}

void PaletteSearch::togglePin(const QModelIndex& index)
{
    // Looked up once, so that the question and the change concern the same item. An invalid index
    // gives an empty ShownItem, for which setPinned() does nothing.
    const ShownItem shown = shownAt(index);
    setPinned(shown, !isPinned(shown));
}

} // namespace tvk
