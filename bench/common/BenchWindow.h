#pragma once

#include "PresetGenerator.h"

#include <QHash>
#include <QModelIndexList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class QListView;

namespace tvk {
class tarvisk;
}

// A tarvisk window shown (offscreen) on a preset root that also holds
// generated presets of any size and their icons.
class BenchWindow {
public:
    // On `root`, or on a temporary folder of its own when it is empty.
    explicit BenchWindow(const QString& root = QString());
    ~BenchWindow();

    tvk::tarvisk& window() { return *m_window; }
    QListView& list();
    QString presetFolder() const;
    // The generated preset of `count` items, written on first use.
    QString presetPath(int count, presetgen::Icons icons = presetgen::Icons::Mixed);
    // Opens that preset unless it is the open one; leaves the filter empty
    // and waits for the shown pictures.
    void ensureOpen(int count, presetgen::Icons icons = presetgen::Icons::Mixed);

    // Runs the event loop as it would run after a user's action: the view's
    // delayed layout (a zero timer) and the paint (a posted update request).
    void settle();

    // The rows the item list shows now, wholly or in part.
    QModelIndexList shownRows();
    // Whether the picture of every shown row is in (or known to be none).
    bool shownPicturesIn();
    // What a user waits for after an action: runs the event loop until the
    // pictures of the shown rows are in, then lets the list paint them.
    // False when they are not in after `timeoutMs`.
    bool waitForShownPictures(int timeoutMs = 60000);

private:
    QTemporaryDir m_ownRoot;
    std::unique_ptr<tvk::tarvisk> m_window;
    QHash<QString, QString> m_presets;
};
