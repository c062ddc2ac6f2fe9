/*
 * Builds the palette window and connects its list, filter, preset selector and keyboard to the
 * subsystems that do the work. The constructor makes the models and subsystems without any
 * widgets; show, prepare or showDocked then loads `ui` from a form file, wires it and restores the
 * saved settings. Methods that touch `ui` or m_keyboard unguarded need one of those three to have
 * run first. `ui` is a main window of its own, watched through an event filter, and a host may
 * destroy it before this object. Many of the remaining methods pass their arguments straight on to
 * one subsystem.
 */
#include "mainwindow/tarvisk.h"

#include "DroppableListView.h"
#include "ItemListDelegate.h"
#include "Paths.h"
#include "PictureFile.h"
#include "UiFileLoader.h"
#include "common/FailureReport.h"
#include "common/HostMode.h"
#include "common/PackageFolder.h"
#include "execution/Dispatcher.h"
#include "execution/ProcessRunners.h"
#include "execution/RunLog.h"
#include "execution/RunNotices.h"
#include "execution/RunnerSet.h"
#include "execution/ScriptRunners.h"
#include "itemcommands/DropIntake.h"
#include "itemcommands/ItemCommands.h"
#include "items/ItemFactory.h"
#include "items/ItemFilterProxy.h"
#include "items/PictureService.h"
#include "items/ShownIcons.h"
#include "keyboard/PaletteKeyboard.h"
#include "mainwindow/PaletteDock.h"
#include "mainwindow/PaletteWindowCommands.h"
#include "mainwindow/StyleSheet.h"
#include "mainwindow/WindowSettings.h"
#include "notices/NoticeBar.h"
#include "notices/NoticeBoard.h"
#include "presets/PresetCommands.h"
#include "presets/PresetFolder.h"
#include "presets/PresetLibrary.h"
#include "presets/SharedPresetFolder.h"
#include "roles.h"
#include "search/PaletteSearch.h"
#include "usage/UsageStore.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStandardItemModel>

#include <stdexcept>

namespace tvk {

tarvisk::tarvisk(const std::optional<QString>& tarvisk_preset, QWidget* parent)
    : QMainWindow(parent)
{
    this->tarvisk_preset = presetfolder::presetRoot(tarvisk_preset);
    preset.reset();
    modified = false;
    baseDir = tarvisk_path();
    itemsModel = std::make_unique<QStandardItemModel>();
    itemsProxyModel = std::make_unique<ItemFilterProxy>();
    itemsProxyModel->setDynamicSortFilter(true);
    itemsProxyModel->setFilterRole(roles::name_role);
    itemsProxyModel->setSourceModel(itemsModel.get());
    itemsSelectionModel = std::make_unique<QItemSelectionModel>(itemsProxyModel.get());
    // The folders are looked up when a picture is needed, not here: m_presetCommands does not
    // exist yet, and iconFolders answers with the preset folder alone until it does.
    m_pictures = std::make_shared<PictureService>(PictureService::Sources{
        [this] { return iconFolders().first(); },
        [this] { return resourcePath(QStringLiteral("unknown-document.png")); },
        [this] { return iconFolders().mid(1); }});
    m_notices = std::make_unique<NoticeBoard>();
    m_runs = std::make_unique<RunnerSet>(*this);
    runnotices::showOn(m_runs->runLog(), *m_notices);
    m_usage = std::make_unique<UsageStore>();

    // The order from here on matters: the search copies the library out of m_presetCommands, the
    // item commands take references to both, and the drop intake takes the item commands.
    m_presetCommands = std::make_unique<PresetCommands>(*this, PresetLibrary::forRoot(this->tarvisk_preset));
    // The search lists presets as the selector does, over every layer.
    m_search = std::make_unique<PaletteSearch>(*this, m_runs->dispatcher(), *m_usage,
                                               [library = m_presetCommands->library()] { return library; });
    m_itemCommands = std::make_unique<ItemCommands>(*this, *m_presetCommands, *m_search, m_runs->runLog());
    m_dropIntake = std::make_unique<DropIntake>(*this, *m_itemCommands);
}

tarvisk::~tarvisk()
{
    // Its handlers must not see the widgets going.
    m_keyboard.reset();
    // Items may outlive the window; their pictures cannot.
    m_pictures->detach();
    // `ui` turns null by itself when a host destroys the window first, and then there is nothing
    // left to take apart.
    if (ui) {
        ui->removeEventFilter(this);
        // The views must let go of the models and the delegate before they go.
        if (m_widgets.itemList) {
            // The view owns neither the delegate nor the models. This object does, and a `ui` kept
            // by its parent would otherwise go on pointing at destroyed ones.
            m_widgets.itemList->setItemDelegate(nullptr);
            m_widgets.itemList->setModel(nullptr);
        }
        // The bar shows this window's board; a host may keep `ui` longer.
        delete m_noticeBar.data();
        // A window with a parent is left for that parent to delete; only one without a parent is
        // deleted here.
        if (!ui->parent())
            delete ui.data();
    }
}

QString tarvisk::resourcePath(const QString& file) const
{
    return paths::join(paths::join(baseDir, QStringLiteral("resource")), file);
}

// ---- Window construction and layout --------------------------------------

void tarvisk::setStyleSheet()
{
    const QString text = stylesheet::readFile(resourcePath(QStringLiteral("tarvisk.qss")));
    ui->setStyleSheet(stylesheet::rewriteUrls(text, baseDir));
}

void tarvisk::loadUi(QWidget* parent)
{
    UiFileLoader loader;
    // The form names DroppableListView, a class of this program, so the loader needs a way to make
    // it before the file is read.
    loader.registerClass(QStringLiteral("DroppableListView"),
                         [](QWidget* p) -> QWidget* { return new DroppableListView(p); });
    QWidget* loaded = loader.loadFile(resourcePath(QStringLiteral("tarviskWindowUI.ui")), parent);
    auto* window = qobject_cast<QMainWindow*>(loaded);
    if (!window) {
        // The loaded widget may already be a child of `parent`, where it would stay behind if it
        // were not deleted before the throw. `ui` is assigned only after this check, so it never
        // points at a widget of the wrong kind.
        delete loaded;
        throw std::runtime_error("tarviskWindowUI.ui does not describe a main window");
    }
    ui = window;
    m_widgets = WindowWidgets::find(ui);
}

void tarvisk::setIcons()
{
    ui->setWindowIcon(QIcon(picturefile::load(resourcePath(QStringLiteral("tarvisk.png")))));
    m_widgets.displayIconBtn->setIcon(QIcon(picturefile::load(resourcePath(QStringLiteral("icon_tile.png")))));
    m_widgets.displayListBtn->setIcon(QIcon(picturefile::load(resourcePath(QStringLiteral("icon_list.png")))));
}

// Loads the form and wires it in an order that later steps rely on: delegate before icons and
// keyboard, signal handlers before the first display mode, preset list before its change handler.
// An exception from loading the form or the style sheet passes to the caller.
void tarvisk::initGUI(QWidget* parent)
{
    loadUi(parent);
    setIcons();
    installNoticeBar();
    ui->installEventFilter(this);

    DroppableListView* list = m_widgets.itemList;
    list->setModel(itemsProxyModel.get());
    // This has to follow setModel, which gives the view a fresh selection model of its own and
    // would replace this one. Both are built on the same proxy, as the view requires.
    list->setSelectionModel(itemsSelectionModel.get());
    list->setIconSize(QSize(32, 32));
    // Every row has the same size; without this a large preset lays out slowly.
    list->setUniformItemSizes(true);
    connect(list, &DroppableListView::itemDropped, this,
            [this](const DroppedData& items) { runReported("drop", [&] { itemDropped(items); }); });
    // setItemDelegate does not take ownership, so the delegate is held in a member and lives until
    // the destructor has detached it from the list.
    m_delegate = std::make_unique<ItemListDelegate>(list);
    list->setItemDelegate(m_delegate.get());
    m_shownIcons = std::make_unique<ShownIcons>(*list, m_pictures, m_delegate->THUMB_WIDTH);
    connectWidgets();

    displayTypeGroup = new QButtonGroup(ui);
    displayTypeGroup->addButton(m_widgets.displayIconBtn);
    displayTypeGroup->addButton(m_widgets.displayListBtn);
    // The group is exclusive, so checking one button unchecks the other. The toggled handlers are
    // connected by now, so a change here also sets the list's view mode; WindowSettings::restore
    // may switch it again later.
    m_widgets.displayListBtn->setChecked(true);
    // The keyboard owns this command object, which refers to the three subsystems. That is one
    // more reason why the destructor resets the keyboard before anything else.
    m_keyboard = std::make_unique<PaletteKeyboard>(
        m_widgets, ui, m_delegate.get(),
        std::make_unique<PaletteWindowCommands>(*this, *m_itemCommands, *m_presetCommands, *m_search));
    connect(m_search.get(), &PaletteSearch::listModelChanged, m_keyboard.get(), &PaletteKeyboard::listModelChanged);
    m_search->attach(*itemsSelectionModel, m_presetCommands->sharedFolder().watcher());

    // Filling the selector changes its current index. The handler is connected only afterwards, so
    // filling it opens no preset through presetChanged; the remembered preset is opened when
    // WindowSettings::restore selects it.
    buildPresetList();
    connect(m_widgets.presets, &QComboBox::currentIndexChanged, this,
            [this](int index) { runReported("opening the preset", [&] { presetChanged(index); }); });
    m_presetCommands->watchPresetFolder();
    setStyleSheet();
}

void tarvisk::installNoticeBar()
{
    // Over the bottom of the item list, which keeps its size and its rows'
    // places; a window laid out otherwise keeps its notices on the board
    // only.
    DroppableListView* list = m_widgets.itemList;
    QWidget* holder = list ? list->parentWidget() : nullptr;
    if (!holder || !holder->layout())
        return;
    m_noticeBar = new NoticeBar(*m_notices, holder);
    m_noticeBar->floatOver(list);
}

void tarvisk::connectWidgets()
{
    DroppableListView* list = m_widgets.itemList;
    // Clicks and menu requests go through runReported because Qt does not support exceptions that
    // leave a slot. The filter and display handlers below are connected directly.
    connect(list, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { runReported("running the item", [&] { itemClicked(index); }); });
    connect(list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { runReported("the item menu", [&] { itemContextMenu(pos); }); });
    connect(m_widgets.filter, &QLineEdit::textChanged, this, &tarvisk::filterTextChanged);
    connect(m_widgets.displayIconBtn, &QAbstractButton::toggled, this, &tarvisk::displayTypeChanged);
    connect(m_widgets.displayListBtn, &QAbstractButton::toggled, this, &tarvisk::displayTypeChanged);
}

bool tarvisk::eventFilter(QObject* watched, QEvent* event)
{
    // The event type first: while `ui` is destroyed (with its host parent)
    // it still sends events here and is no main window any more.
    if (event->type() == QEvent::Close && ui && watched == ui.data()) {
        try {
            // This is the overload without arguments, which saves the settings and closes the
            // preset. False means that the window must stay open, so the event is ignored and goes
            // no further.
            if (!closeEvent()) {
                // The user kept the window, with its unsaved changes.
                event->ignore();
                return true;
            }
        } catch (const std::exception& error) {
            // The unsaved preset could not be saved: keep the window open so
            // that nothing is lost.
            reportFailure("closing the window", error);
            event->ignore();
            return true;
        }
        // The close is accepted from here on. Without the filter, a later close event to the same
        // window does not write the settings or close the preset a second time.
        ui->removeEventFilter(this);
        // A close event starts out accepted, so Qt hides the window even though returning true
        // keeps the event from the window's own handler.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Window state, settings and title ------------------------------------

void tarvisk::show(QWidget* parent)
{
    // The settings are restored before the window is shown, so it first appears with its saved
    // place, preset and display mode.
    prepare(parent);
    ui->show();
    m_keyboard->paletteOpened();
}

void tarvisk::prepare(QWidget* parent)
{
    initGUI(parent);
    WindowSettings::restore(*this);
}

void tarvisk::present()
{
    // Only the minimised bit is cleared, so a window that was maximised before comes back
    // maximised: state 3 (minimised 1 plus maximised 2) becomes 2.
    if (ui->isMinimized())
        ui->setWindowState(ui->windowState() & ~Qt::WindowMinimized);
    ui->show();
    ui->raise();
    ui->activateWindow();
    // The filter's text selected for replacing, its first item current for
    // Enter.
    m_keyboard->paletteOpened();
}

void tarvisk::dismiss()
{
    // Hiding sends no close event, so no settings are written and no preset is closed. present()
    // brings the same window back.
    ui->hide();
}

bool tarvisk::isPresented() const
{
    // A window that is visible but does not have the focus does not count as presented, nor does
    // one whose `ui` is gone.
    return ui && ui->isVisible() && !ui->isMinimized() && ui->isActiveWindow();
}

void tarvisk::setEscapeHides(bool hides)
{
    m_keyboard->setEscapeHidesWindow(hides);
}

void tarvisk::showDocked(QWidget* container)
{
    initGUI(container);
    // Embedding must come before restoring: WindowSettings asks PaletteDock::isDocked which saved
    // layout to use, and would otherwise apply the floating window's state and geometry.
    PaletteDock::embed(*ui, *container);
    WindowSettings::restore(*this);
    ui->show();
    m_keyboard->paletteOpened();
}

bool tarvisk::closeEvent()
{
    // The settings are written before the preset is closed, so they are saved even when the user
    // then decides to keep the window open. An exception from closePreset reaches the event
    // filter, which also keeps the window.
    WindowSettings::save(*this);
    return closePreset();
}

void tarvisk::setModified(bool flg)
{
    modified = flg;
    showTitle();
}

void tarvisk::setOpenPresetFile(const std::optional<QString>& path)
{
    preset = path;
    // m_presetCommands is still null while its own constructor runs. A path set that early counts
    // as having no read-only layer.
    const std::optional<PresetLayer> layer = m_presetCommands ? m_presetCommands->readOnlyLayerOf(path) : std::nullopt;
    m_readOnlyLayer = layer ? layer->name : QString();
    showTitle();
}

// Builds the title from the layer name and the modified flag. A changed preset from a layer named
// "studio" gives "tarvisk (studio, read-only) *", and an unchanged personal one gives just
// "tarvisk".
void tarvisk::showTitle()
{
    QString title = QStringLiteral("tarvisk");
    if (!m_readOnlyLayer.isEmpty())
        title += QStringLiteral(" (%1, read-only)").arg(m_readOnlyLayer);
    if (modified)
        title += QStringLiteral(" *");
    if (ui)
        ui->setWindowTitle(title);
}

// ---- Preset folder and preset list ---------------------------------------

std::optional<QString> tarvisk::getMyDocuments() const
{
    return presetfolder::documentsFolder();
}

QString tarvisk::getPresetPath() const
{
    // Each mode has its own folder below the preset root. WindowSettings keeps its ini file there
    // too, so window layouts are also separate for each mode.
    return paths::join(tarvisk_preset, _mode);
}

const PresetLibrary& tarvisk::presetLibrary() const
{
    return m_presetCommands->library();
}

QStringList tarvisk::iconFolders() const
{
    // Before the preset commands are made, and without layers: the preset
    // folder alone, as it always was.
    if (!m_presetCommands || !m_presetCommands->library().hasReadOnlyLayers())
        return {getPresetPath()};
    // The picture service takes first() as the main folder and mid(1) as the further ones, so this
    // list must hold at least one folder. The single-folder answer above leaves the further ones
    // empty.
    return m_presetCommands->iconFolders();
}

void tarvisk::buildPresetList()
{
    m_presetCommands->buildPresetList();
}

void tarvisk::presetChanged(int)
{
    m_presetCommands->presetChanged();
}

// ---- Preset file format and preset commands ------------------------------

PresetResult tarvisk::openPreset(const QString& path)
{
    return m_presetCommands->openPreset(path);
}

PresetResult tarvisk::savePreset(const QString& path)
{
    return m_presetCommands->savePreset(path);
}

bool tarvisk::closePreset()
{
    return m_presetCommands->closePreset();
}

void tarvisk::removePreset(const QString& name)
{
    m_presetCommands->removePreset(name);
}

void tarvisk::actionRemovePreset()
{
    m_presetCommands->actionRemovePreset();
}

PresetResult tarvisk::actionSave()
{
    return m_presetCommands->actionSave();
}

std::optional<PresetResult> tarvisk::actionSaveAs()
{
    return m_presetCommands->actionSaveAs();
}

void tarvisk::actionClose()
{
    m_presetCommands->actionClose();
}

void tarvisk::reloadPreset()
{
    m_presetCommands->reloadPreset();
}

// ---- Item model and item factory -----------------------------------------

QStringList tarvisk::getAvailableLanguages() const
{
    return itemfactory::languagesFor(_mode);
}

QString tarvisk::getImgPath(const QString& name) const
{
    const QString path = resourcePath(name + QStringLiteral(".png"));
    // An empty string stands for a missing picture. programIcon passes this result on as its
    // fallback, so that fallback is empty when the resource is absent.
    return QFileInfo::exists(path) ? path : QString();
}

QString tarvisk::resourceFolder() const
{
    return paths::join(baseDir, QStringLiteral("resource"));
}

QPixmap tarvisk::programIcon(const QString& path) const
{
    return itemfactory::platformProgramIcon(path, getImgPath(QStringLiteral("unknown-document")));
}

QPixmap tarvisk::getIcon(const QString& path)
{
    return m_pictures->picture(path);
}

QStandardItem* tarvisk::createItem(const QString& name, const QString& icon_path, const QString& language,
                                   const QString& program_type, const QString& program_path,
                                   const QString& program_code, const QString& description)
{
    // The field order differs from the parameter order: the description is last in the signature
    // but third here. All seven are QString, so the compiler would not notice a swap.
    return itemfactory::create({name, icon_path, description, language, program_type, program_path, program_code},
                               m_pictures);
}

void tarvisk::removeItem(QStandardItem* item)
{
    m_itemCommands->removeItem(item);
}

// ---- Filter and display mode ---------------------------------------------

void tarvisk::filterTextChanged(const QString&)
{
    // The text is read from the filter field, not from the argument, so a direct call applies what
    // the field shows, whatever is passed in.
    m_search->filterTextChanged(m_widgets.filter->text());
}

void tarvisk::displayTypeChanged(bool)
{
    // Both buttons are connected here, so one switch runs this twice. Each run reads the List
    // button instead of its argument, so both arrive at the button that is now checked.
    m_widgets.itemList->setViewMode(m_widgets.displayListBtn->isChecked() ? QListView::ListMode
                                                                          : QListView::IconMode);
}

// ---- Dispatch and runners ------------------------------------------------

void tarvisk::itemClicked(const QModelIndex& index)
{
    // The Enter key's runItem calls the same runShown, so a change in how an item is run belongs
    // there and not in this handler.
    m_search->runShown(index);
}

RunLog& tarvisk::runLog()
{
    return m_runs->runLog();
}

Dispatcher& tarvisk::dispatcher()
{
    return m_runs->dispatcher();
}

bool tarvisk::_call_BATFile(const QString& path)
{
    // These _call_ methods pass on the runner's own true or false. Batch files and programs go to
    // the process runners; Python, MaxScript and MEL go to the script runners.
    return m_runs->processRunners().runBatchFile(path);
}

bool tarvisk::_call_BATCode(const QString& code)
{
    return m_runs->processRunners().runBatchCode(code);
}

bool tarvisk::_call_EXEFile(const QString& path)
{
    return m_runs->processRunners().runProgram(path);
}

bool tarvisk::_call_PythonCode(const QString& code, const std::optional<QString>& path)
{
    return m_runs->scriptRunners().runPythonCode(code, path);
}

bool tarvisk::_call_PythonFile(const QString& path)
{
    return m_runs->scriptRunners().runPythonFile(path);
}

bool tarvisk::_call_MaxScriptFile(const QString& path)
{
    return m_runs->scriptRunners().runMaxScriptFile(path);
}

bool tarvisk::_call_MaxScriptCode(const QString& code)
{
    return m_runs->scriptRunners().runMaxScriptCode(code);
}

bool tarvisk::_call_MELFile(const QString& path)
{
    return m_runs->scriptRunners().runMELFile(path);
}

bool tarvisk::_call_MELCode(const QString& code)
{
    return m_runs->scriptRunners().runMELCode(code);
}

// ---- Item commands, context menu and drop intake -------------------------

void tarvisk::itemContextMenu(const QPoint& pos)
{
    m_itemCommands->itemContextMenu(pos);
}

void tarvisk::_drop_file(const QString& path)
{
    m_dropIntake->dropFile(path);
}

void tarvisk::_drop_code(const QString& code)
{
    m_dropIntake->dropCode(code);
}

void tarvisk::itemDropped(const DroppedData& items)
{
    // The list's itemDropped signal ends here, inside the runReported wrapper set up in initGUI.
    // The two _drop_ methods above have no such wrapper, so their exceptions reach the caller.
    m_dropIntake->itemDropped(items);
}

void tarvisk::actionNew(const QString& name, const QString& icon_path, const QString& language,
                        const QString& program_type, const QString& program_path, const QString& program_code,
                        const QString& description)
{
    m_itemCommands->actionNew(name, icon_path, language, program_type, program_path, program_code, description);
}

bool tarvisk::actionRemove(QStandardItem* item)
{
    return m_itemCommands->actionRemove(item);
}

void tarvisk::actionEdit(QStandardItem* item)
{
    m_itemCommands->actionEdit(item);
}

} // namespace tvk
