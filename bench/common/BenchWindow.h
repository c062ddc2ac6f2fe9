#pragma once

#include <QHash>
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
    QString presetPath(int count);
    // Opens that preset unless it is the open one; leaves the filter empty.
    void ensureOpen(int count);

    // Runs the event loop as it would run after a user's action: the view's
    // delayed layout (a zero timer) and the paint (a posted update request).
    void settle();

private:
    QTemporaryDir m_ownRoot;
    std::unique_ptr<tvk::tarvisk> m_window;
    QHash<int, QString> m_presets;
};
