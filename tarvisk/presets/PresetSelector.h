#pragma once

#include "presets/PresetLibrary.h"
#include "tarvisk_export.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QComboBox;

namespace tvk::presetselector {

// One entry of the selector: the empty entry (no preset), a preset of a
// layer, or the heading above a read-only layer's presets, which cannot be
// chosen.
struct Entry {
    enum class Kind { Empty, Preset, Heading };
    Kind kind = Kind::Preset;
    QString text;
    int layer = 0;
    QString toolTip;
    // Why the preset could not be read when it was last chosen; empty when
    // nothing is known against it. Such an entry is marked.
    QString problem = {};

    bool operator==(const Entry& other) const
    {
        return kind == other.kind && text == other.text && layer == other.layer && toolTip == other.toolTip
            && problem == other.problem;
    }
};

// What is known against the preset `name` of `layer` (empty: nothing).
using ProblemOf = std::function<QString(int layer, const QString& name)>;

// The selector's entries for `library`: the empty entry, the personal
// presets, then each further layer's heading and presets (a layer that
// shows none has no heading). A preset hidden by a higher layer is left
// out, unless it is `keep`, the open preset: it stays in its place while
// it is open, as it does after someone else removed its file. A preset that
// hides others names them in its tooltip.
// Presets with a problem are marked.
TARVISK_EXPORT QList<Entry> listing(const PresetLibrary& library, const std::optional<PresetEntry>& keep,
                                    const ProblemOf& problemOf = {});

// The entries the selector holds.
TARVISK_EXPORT QList<Entry> entriesOf(const QComboBox* selector);
// Appends `entries` in one insertion (one change signal at most, when the
// selector was empty).
TARVISK_EXPORT void fill(QComboBox* selector, const QList<Entry>& entries);
// Refills the selector with `entries` when they differ from its own,
// keeping the current preset current (the empty entry when it went). No
// change signal is sent, so nothing is opened or closed. True when the
// entries changed.
TARVISK_EXPORT bool refillEntries(QComboBox* selector, const QList<Entry>& entries);

// The entry of the preset `name` of `layer`; -1 when there is none.
TARVISK_EXPORT int indexOf(const QComboBox* selector, const QString& name, int layer);
// The entry of `index`; none outside the entries.
TARVISK_EXPORT std::optional<Entry> entryAt(const QComboBox* selector, int index);

// The selector's entry texts, in order.
TARVISK_EXPORT QStringList entries(const QComboBox* selector);

// `names` (the empty name first, sorted as the preset folder lists them)
// with `keep` added in its sorted place when it is missing: the open preset
// stays listed after someone else removed its file.
TARVISK_EXPORT QStringList withName(QStringList names, const QString& keep);

// The same refill for a selector of personal presets only: `names` are the
// empty name and preset names.
TARVISK_EXPORT bool refill(QComboBox* selector, const QStringList& names);

} // namespace tvk::presetselector
