/*
 * Turns the layers of a preset library into a flat list of entries and keeps a combo box in step
 * with it. listing() works out the entries without touching a widget; refillEntries() compares
 * them with what entriesOf() reads back, and only on a difference clears the box, calls fill() and
 * restores the current preset by name and layer. The box itself is the only store: each entry's
 * fields lie in its item data. What fill() writes must therefore read back equal through
 * entryAt(), or every refill would rebuild the box.
 */
#include "presets/PresetSelector.h"

#include "presets/PresetFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QHash>
#include <QListView>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyle>

#include <algorithm>

namespace tvk::presetselector {

namespace {

// What an entry is beyond its text and tooltip. An entry without it (added
// as plain text) is the empty entry or a personal preset.
constexpr int kindRole = Qt::UserRole + 1;
// These roles are written in two places, itemOf() and the fallback loop of fill(), and read in
// entryAt(). A new field of Entry needs all three, and operator==.
constexpr int layerRole = Qt::UserRole + 2;
constexpr int problemRole = Qt::UserRole + 3;
// The entry's own tooltip; the one shown also says what is wrong.
constexpr int plainToolTipRole = Qt::UserRole + 4;

QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString layerNames(const PresetLibrary& library, const QList<int>& layers)
{
    QStringList names;
    for (int layer : layers)
        names.append(library.layers().at(layer).name);
    return names.join(QStringLiteral(", "));
}

QString problemText(const Entry& entry)
{
    return QStringLiteral("Could not be read: %1").arg(entry.problem);
}

QString shownToolTip(const Entry& entry)
{
    if (entry.problem.isEmpty())
        return entry.toolTip;
    if (entry.toolTip.isEmpty())
        return problemText(entry);
    // The problem goes on a second line below the entry's own tooltip. The two cannot be told
    // apart again afterwards, which is why the plain one is stored under its own role.
    return entry.toolTip + QLatin1Char('\n') + problemText(entry);
}

QStandardItem* itemOf(const Entry& entry)
{
    auto* item = new QStandardItem(entry.text);
    item->setData(static_cast<int>(entry.kind), kindRole);
    item->setData(entry.layer, layerRole);
    item->setData(entry.toolTip, plainToolTipRole);
    if (!shownToolTip(entry).isEmpty())
        item->setToolTip(shownToolTip(entry));
    // Without a problem the role stays unset; entryAt() reads that as an empty string, which
    // compares equal to the entry's.
    if (!entry.problem.isEmpty()) {
        item->setData(entry.problem, problemRole);
        item->setIcon(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning));
        // Gives the problem in words to assistive tools, for which the icon alone says nothing.
        item->setData(problemText(entry), Qt::AccessibleDescriptionRole);
    }
    if (entry.kind == Entry::Kind::Heading) {
        // Shown, never chosen: the popup and the keys pass over it.
        item->setFlags(Qt::NoItemFlags);
        QFont font;
        font.setBold(true);
        item->setFont(font);
    }
    return item;
}

QList<Entry> entriesFromNames(const QStringList& names)
{
    QList<Entry> entries;
    // Everything lands in layer 0 without a tooltip, so refill() can find the current preset again
    // through the same name and layer lookup.
    for (const QString& name : names)
        entries.append({name.isEmpty() ? Entry::Kind::Empty : Entry::Kind::Preset, name, 0, QString()});
    return entries;
}

} // namespace

QList<Entry> listing(const PresetLibrary& library, const std::optional<PresetEntry>& keep, const ProblemOf& problemOf)
{
    const QList<PresetLayer>& layers = library.layers();
    // Every layer's names first: a preset's tooltip names the layers below
    // that it hides.
    QList<QStringList> names;
    // Layers are visited from the top, so each list is ascending and its first element is the
    // layer whose preset is visible. A name in layers 0 and 2 maps to 0, 2.
    QHash<QString, QList<int>> layersOfName;
    for (int layer = 0; layer < layers.size(); ++layer) {
        // presetNames() has to put the empty name first even for a folder without presets, since
        // the next step removes the first element unconditionally.
        names.append(presetfolder::presetNames(layers[layer].folder));
        names.last().removeFirst(); // the empty name
        for (const QString& name : std::as_const(names.last()))
            layersOfName[name].append(layer);
    }

    QList<Entry> entries{{Entry::Kind::Empty, QString(), 0, QString()}};
    for (int layer = 0; layer < layers.size(); ++layer) {
        // withName() expects the empty name in front and sorts only behind it, so one is put there
        // for the call and removed again below.
        QStringList shown{QString()};
        for (const QString& name : std::as_const(names[layer])) {
            if (layersOfName.value(name).first() == layer)
                shown.append(name);
        }
        // Brings the open preset back when the filter above dropped it or its file is gone; when
        // it is already listed, nothing changes.
        if (keep && keep->layer == layer)
            shown = withName(shown, keep->name);
        shown.removeFirst();
        if (shown.isEmpty())
            continue;
        if (layer > 0)
            entries.append({Entry::Kind::Heading, layers[layer].name, layer, QString()});
        for (const QString& name : std::as_const(shown)) {
            // Empty for an open preset that no layer holds any more; it then gets no tooltip.
            const QList<int> holders = layersOfName.value(name);
            QList<int> above;
            QList<int> below;
            // The layer itself falls into `below` and is removed after the loop. For layer 1 and
            // the holders 0, 1, 2 this leaves 0 above and 2 below; being hidden then takes
            // precedence in the tooltip.
            for (int holder : holders)
                (holder < layer ? above : below).append(holder);
            below.removeAll(layer);
            QString toolTip;
            if (!above.isEmpty()) {
                // Both values go into one arg() call, so a "%2" inside a preset name is not taken
                // for a placeholder.
                toolTip = QStringLiteral("Hidden by %1 of %2; listed while it is open")
                              .arg(quoted(name), layers[above.first()].name);
            } else if (!below.isEmpty()) {
                toolTip = QStringLiteral("Hides %1 of %2").arg(quoted(name), layerNames(library, below));
            }
            // An empty std::function throws when called, hence the test before asking for the
            // problem.
            entries.append({Entry::Kind::Preset, name, layer, toolTip, problemOf ? problemOf(layer, name) : QString()});
        }
    }
    return entries;
}

QList<Entry> entriesOf(const QComboBox* selector)
{
    QList<Entry> entries;
    entries.reserve(selector->count());
    // entryAt() has a value for every index below count(), so it is dereferenced without a check.
    for (int i = 0; i < selector->count(); ++i)
        entries.append(*entryAt(selector, i));
    return entries;
}

std::optional<Entry> entryAt(const QComboBox* selector, int index)
{
    if (index < 0 || index >= selector->count())
        return std::nullopt;
    Entry entry;
    entry.text = selector->itemText(index);
    const QVariant kind = selector->itemData(index, kindRole);
    if (kind.isValid())
        entry.kind = static_cast<Entry::Kind>(kind.toInt());
    else
        entry.kind = entry.text.isEmpty() ? Entry::Kind::Empty : Entry::Kind::Preset;
    entry.layer = selector->itemData(index, layerRole).toInt();
    const QVariant plainToolTip = selector->itemData(index, plainToolTipRole);
    // An entry added without the plain role falls back to the tooltip that is shown.
    entry.toolTip = (plainToolTip.isValid() ? plainToolTip : selector->itemData(index, Qt::ToolTipRole)).toString();
    entry.problem = selector->itemData(index, problemRole).toString();
    return entry;
}

namespace {

// The empty entry stands for no preset: current while none is open, but no
// blank row in the drop-down list.
void hideEmptyEntries(QComboBox* selector, int from)
{
    // Hiding is done by the view: the model keeps the row, so the empty entry can still be made
    // current. Only a QListView can hide single rows; with another view the blank row stays.
    auto* list = qobject_cast<QListView*>(selector->view());
    if (!list)
        return;
    for (int index = from; index < selector->count(); ++index) {
        if (entryAt(selector, index)->kind == Entry::Kind::Empty)
            list->setRowHidden(index, true);
    }
}

} // namespace

void fill(QComboBox* selector, const QList<Entry>& entries)
{
    const int from = selector->count();
    // Runs on both ways out, once the new rows exist. `from` is taken before anything is added, so
    // rows already there are left alone.
    const auto hideEmpty = qScopeGuard([selector, from] { hideEmptyEntries(selector, from); });
    auto* model = qobject_cast<QStandardItemModel*>(selector->model());
    // Without a standard item model the entries go in one at a time, with the same roles as in
    // itemOf(), so that entryAt() reads them alike.
    if (!model) {
        for (const Entry& entry : entries) {
            selector->addItem(entry.text);
            const int index = selector->count() - 1;
            selector->setItemData(index, static_cast<int>(entry.kind), kindRole);
            selector->setItemData(index, entry.layer, layerRole);
            selector->setItemData(index, entry.toolTip, plainToolTipRole);
            selector->setItemData(index, shownToolTip(entry), Qt::ToolTipRole);
            selector->setItemData(index, entry.problem, problemRole);
        }
        return;
    }
    QList<QStandardItem*> items;
    items.reserve(entries.size());
    for (const Entry& entry : entries)
        items.append(itemOf(entry));
    // The model takes ownership of the items. addItem() in a loop would announce every row
    // separately.
    model->invisibleRootItem()->appendRows(items);
}

bool refillEntries(QComboBox* selector, const QList<Entry>& entries)
{
    if (entriesOf(selector) == entries)
        return false;
    // Has to be read before clear(), which leaves the box without a current entry.
    const std::optional<Entry> current = entryAt(selector, selector->currentIndex());
    // Covers clear(), the insertion and setCurrentIndex(), each of which can change the current
    // index. Only the box's own signals are blocked; its model still tells the view about the
    // rows.
    const QSignalBlocker blocker(selector);
    selector->clear();
    fill(selector, entries);
    int index = 0;
    // indexOf() gives -1 for a preset that went, and max() turns that into row 0. A preset of the
    // same name in another layer is not taken instead.
    if (current && current->kind == Entry::Kind::Preset)
        index = std::max(0, indexOf(selector, current->text, current->layer));
    selector->setCurrentIndex(index);
    return true;
}

bool refill(QComboBox* selector, const QStringList& names)
{
    return refillEntries(selector, entriesFromNames(names));
}

int indexOf(const QComboBox* selector, const QString& name, int layer)
{
    for (int i = 0; i < selector->count(); ++i) {
        const std::optional<Entry> entry = entryAt(selector, i);
        // The kind is tested too, because a heading has the same text and layer as a preset named
        // like its layer.
        if (entry->kind == Entry::Kind::Preset && entry->layer == layer && entry->text == name)
            return i;
    }
    return -1;
}

QStringList entries(const QComboBox* selector)
{
    QStringList texts;
    texts.reserve(selector->count());
    for (int i = 0; i < selector->count(); ++i)
        texts.append(selector->itemText(i));
    return texts;
}

QStringList withName(QStringList names, const QString& keep)
{
    if (keep.isEmpty() || names.contains(keep))
        return names;
    // After the empty name and after equal names, as a stable sort by upper
    // case would place it.
    const QString key = keep.toUpper();
    // The search needs names sorted by upper case and starts behind the empty name, or at the
    // beginning of an empty list. Adding "Beta" to "", "alpha", "beta", "gamma" compares BETA and
    // inserts it between "beta" and "gamma".
    const auto place = std::upper_bound(names.begin() + (names.isEmpty() ? 0 : 1), names.end(), key,
                                        [](const QString& k, const QString& name) { return k < name.toUpper(); });
    names.insert(place, keep);
    return names;
}

} // namespace tvk::presetselector
